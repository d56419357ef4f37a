// A desktop for tests: it records everything the logic asks of it (windows shown and hidden with
// their states, notices with their texts and durations, timer intervals, beeps, message boxes,
// tray calls), answers system facts from tables the test fills, delivers events when the test
// says, and passes time on the test host's clock, ticking the notice timer as a real one would.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "agent/Desktop.h"

namespace platform::testing {
class TestHost;
}

namespace Agent {

class ScriptedDesktop final : public Desktop {
 public:
  using Event = std::function<void(DesktopEvents&)>;

  // One showing of the notification window: its text, when it was shown and when it was hidden
  // or replaced by the next notice (milliseconds of the test clock).
  struct NoticeRecord {
    std::string text;
    int64_t shownAt = 0;
    std::optional<int64_t> endedAt;
    bool replaced = false;  // a new notice took its place while it showed
    std::optional<int64_t> Duration() const {
      return endedAt ? std::optional<int64_t>(*endedAt - shownAt) : std::nullopt;
    }
  };

  struct TrayCall {
    int operation = 0;
    Declarations::NotifyIconData record;
    bool succeeded = false;
  };

  explicit ScriptedDesktop(platform::testing::TestHost& host);

  // ---- What the test sets ----

  void SetSystemProperty(SystemProperty property, std::optional<double> value);
  void SetScreen(const ScreenMetrics& screen) { screen_ = screen; }
  // Fonts by index; an empty entry is a font whose name cannot be read.
  void SetFonts(std::vector<std::optional<std::string>> fonts) { fonts_ = std::move(fonts); }
  // Answers for the next message boxes, in order; without one a box takes its default button.
  void QueueMessageBoxAnswer(MessageBoxAnswer answer) { answers_.push_back(answer); }
  // Without a notification area every add of an icon fails.
  void SetNotificationAreaAvailable(bool available) { trayAvailable_ = available; }
  // Runs at each beep and at each showing of a notice, so a test can look at the files then.
  void OnBeep(std::function<void()> action) { onBeep_ = std::move(action); }
  // Runs while a message box is open, as a modal box lets events run.
  void OnMessageBox(std::function<void()> action) { onMessageBox_ = std::move(action); }
  void OnNoticeShown(std::function<void(const std::string& text)> action) {
    onNoticeShown_ = std::move(action);
  }

  // ---- Driving the logic ----

  // The logic attached to this desktop, to deliver an event at once.
  DesktopEvents& Logic();
  // Queues an event that runs at the next pass of pending events (from the logic or from RunFor).
  void Post(Event event);
  // Queues an event that becomes pending once the clock has moved on by this many milliseconds.
  void PostAfter(int64_t milliseconds, Event event);
  // The idle event loop: passes this many milliseconds on the clock in steps, delivering timer
  // ticks and events as they fall due.
  void RunFor(int64_t milliseconds);
  // The user's actions.
  void ClickButton(Control button);
  void ClickCheckBox(Control checkBox);  // toggles the box and reports the click
  void ReleaseLeftButtonOnTrayIcon() { MouseMove(Declarations::LeftButtonUpMessage); }
  void MouseMove(float x) { Logic().MainWindowMouseMoved(x, 0); }
  void CloseMainWindow() { Logic().MainWindowUnloadRequested(); }

  // ---- What the logic did ----

  // One line per call, in order: "ShowMainWindow", "SetMainWindowState 1", "Resized",
  // "HideMainWindow", "NotifyIcon 0 ok", "ShowNotice Ready", "NoticeTimer 3000", "Beep", ...
  const std::vector<std::string>& Journal() const { return journal_; }
  int CountInJournal(const std::string& line) const;
  bool MainWindowCreated() const { return layout_ != nullptr; }
  const MainWindowLayout* Layout() const { return layout_; }
  bool MainWindowUnloaded() const { return mainUnloaded_; }
  int FocusCount() const { return focusCount_; }
  bool NoticeLoaded() const { return noticeLoaded_; }
  bool NoticeUnloaded() const { return noticeUnloadedOnce_; }
  const std::string& NoticeText() const { return noticeText_; }
  int NoticeTimerInterval() const { return timerInterval_; }
  const std::vector<NoticeRecord>& Notices() const { return notices_; }
  int Beeps() const { return beeps_; }
  const std::vector<MessageBoxRequest>& MessageBoxes() const { return messageBoxes_; }
  const std::vector<TrayCall>& TrayCalls() const { return trayCalls_; }
  bool TrayIconShowing() const { return trayIconShowing_; }
  bool ProgramEnded() const { return ended_; }
  // Between StartSystemEvents and StopSystemEvents.
  bool SystemEventsOn() const { return systemEventsOn_; }
  // Milliseconds of the test clock (from the start of its calendar).
  int64_t Clock() const;

  // ---- Desktop ----

  void Attach(DesktopEvents& events) override { events_ = &events; }
  void CreateMainWindow(const MainWindowLayout& layout) override;
  void ShowMainWindow() override;
  void HideMainWindow() override;
  bool MainWindowVisible() override { return mainVisible_; }
  WindowState MainWindowState() override { return mainState_; }
  void SetMainWindowState(WindowState state) override;
  void FocusMainWindow() override;
  void UnloadMainWindow() override;
  int CheckBoxValue(Control checkBox) override;
  void SetCheckBoxValue(Control checkBox, int value) override;
  uint32_t MainWindowHandle() override { return 0x1A2B; }
  uint32_t MainWindowIconHandle() override { return 0x3C4D; }

  void LoadNoticeWindow(const NoticeLayout& layout) override;
  void UnloadNoticeWindow() override;
  void ShowNoticeWindow() override;
  void HideNoticeWindow() override;
  bool NoticeWindowVisible() override { return noticeVisible_; }
  void SetNoticeText(const std::string& text) override;
  void SetNoticeTimerInterval(int milliseconds) override;

  void RunPendingEvents() override;
  void RequestUnload() override;  // posts the unload request
  void StartSystemEvents() override;
  void StopSystemEvents() override;
  MessageBoxAnswer ShowMessageBox(const MessageBoxRequest& request) override;
  void Beep() override;
  bool NotifyIcon(int operation, const Declarations::NotifyIconData& record) override;

  std::optional<double> ReadSystemProperty(SystemProperty property) override;
  ScreenMetrics Screen() override { return screen_; }
  int ScreenFontCount() override { return static_cast<int>(fonts_.size()); }
  std::optional<std::string> ScreenFont(int index) override;

  void EndProgram() override;

 private:
  struct TimedEvent {
    int64_t dueAt;
    Event event;
  };

  void Record(std::string line) { journal_.push_back(std::move(line)); }
  void EndShowingNotice(bool replaced);
  void DeliverTimerTick();
  void MoveDueEventsToPending();

  platform::testing::TestHost& host_;
  DesktopEvents* events_ = nullptr;
  std::vector<std::string> journal_;

  const MainWindowLayout* layout_ = nullptr;
  bool mainVisible_ = false;
  bool mainEverShown_ = false;
  bool mainUnloaded_ = false;
  WindowState mainState_ = WindowState::Normal;
  int focusCount_ = 0;
  std::map<Control, int> checkBoxes_;

  bool noticeLoaded_ = false;
  bool noticeUnloadedOnce_ = false;
  bool noticeVisible_ = false;
  std::string noticeText_;
  int timerInterval_ = 0;
  int64_t timerDueAt_ = 0;
  std::vector<NoticeRecord> notices_;

  std::deque<Event> pending_;
  std::vector<TimedEvent> timed_;

  bool systemEventsOn_ = false;
  std::function<void()> onMessageBox_;
  int beeps_ = 0;
  std::deque<MessageBoxAnswer> answers_;
  std::vector<MessageBoxRequest> messageBoxes_;
  bool trayAvailable_ = true;
  bool trayIconShowing_ = false;
  std::vector<TrayCall> trayCalls_;

  std::map<SystemProperty, double> properties_;
  ScreenMetrics screen_;
  std::vector<std::optional<std::string>> fonts_;

  std::function<void()> onBeep_;
  std::function<void(const std::string&)> onNoticeShown_;
  bool ended_ = false;
};

}  // namespace Agent
