#include "agent/SuperSplash.h"

#include "agent/Desktop.h"
#include "agent/WindowLayouts.h"

namespace Agent {

void SuperSplash::Load() {
  if (loaded_) return;
  desktop_.LoadNoticeWindow(NoticeWindowDesign());
  loaded_ = true;
}

void SuperSplash::Unload() {
  if (!loaded_) return;
  desktop_.UnloadNoticeWindow();
  loaded_ = false;
}

// A handler may show a notice before start-up has loaded the window, or after shutdown unloaded
// it; the window then loads on first use.
void SuperSplash::EnsureLoaded() {
  Load();
}

void SuperSplash::Show() {
  EnsureLoaded();
  desktop_.ShowNoticeWindow();
}

void SuperSplash::SetMessage(const std::string& text) {
  EnsureLoaded();
  desktop_.SetNoticeText(text);
}

void SuperSplash::SetTimerInterval(int milliseconds) {
  EnsureLoaded();
  desktop_.SetNoticeTimerInterval(milliseconds);
}

void SuperSplash::Hide() {
  if (loaded_) desktop_.HideNoticeWindow();
}

bool SuperSplash::Visible() const {
  return loaded_ && desktop_.NoticeWindowVisible();
}

}  // namespace Agent
