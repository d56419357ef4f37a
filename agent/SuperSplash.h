// The notification window: a black window with a green notice text, shown by SplashMe and hidden
// by its timer, by a click on its background or by the agent.
#pragma once

#include <string>

namespace Agent {

class Desktop;

class SuperSplash {
 public:
  explicit SuperSplash(Desktop& desktop) : desktop_(desktop) {}

  // Loads the window hidden, with its timer at interval 0 (not ticking).
  void Load();
  // Unloads it; the next use loads it again.
  void Unload();
  bool Loaded() const { return loaded_; }

  // Showing, putting a text in `Message` and setting the timer load the window first when needed.
  void Show();
  void SetMessage(const std::string& text);
  void SetTimerInterval(int milliseconds);  // 0 stops the timer
  // Hiding an unloaded or hidden window does nothing.
  void Hide();
  bool Visible() const;

  // Handlers: a tick of `SuperTimer` and a click on the background both hide the window. The
  // timer keeps ticking at its interval until the next notice sets another.
  void TimerTicked() { Hide(); }
  void BackgroundClicked() { Hide(); }

 private:
  void EnsureLoaded();

  Desktop& desktop_;
  bool loaded_ = false;
};

}  // namespace Agent
