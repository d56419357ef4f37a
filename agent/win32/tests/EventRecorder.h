// The logic's side of the seam for the desktop's tests: every call it receives is written down
// as one line of text ("DeviceArrived 2 16 E: 0"), and a suspension is refused when asked to.
#pragma once

#include <string>
#include <vector>

#include "agent/Desktop.h"

namespace win32desktop::testing {

// Each DesktopEvents call is written to `calls` as one line, in the order the calls arrive: the
// method name, then its arguments as decimal text joined by single spaces. Tests compare these
// lines as plain strings.
class EventRecorder : public Agent::DesktopEvents {
 public:
  std::vector<std::string> calls;
  // Read by both SuspendRequested and SuspensionWouldBeRefused, so the refusal given in the out
  // parameter and the answer to the later question always agree.
  bool refuseSuspension = false;

  void ButtonClicked(Agent::Control button) override {
    Note("ButtonClicked " + std::to_string(static_cast<int>(button)));
  }
  void CheckBoxClicked(Agent::Control checkBox, int value) override {
    Note("CheckBoxClicked " + std::to_string(static_cast<int>(checkBox)) + " " +
         std::to_string(value));
  }
  void MainWindowResized() override { Note("MainWindowResized"); }
  void MainWindowMouseMoved(float x, float y) override {
    // The int casts truncate toward zero, so a move to (12.9, -0.5) is noted as
    // "MainWindowMouseMoved 12 0".
    Note("MainWindowMouseMoved " + std::to_string(static_cast<int>(x)) + " " +
         std::to_string(static_cast<int>(y)));
  }
  void MainWindowUnloadRequested() override { Note("MainWindowUnloadRequested"); }
  void NoticeTimerTicked() override { Note("NoticeTimerTicked"); }
  void NoticeBackgroundClicked() override { Note("NoticeBackgroundClicked"); }
  void ConfigurationChangeCancelled() override { Note("ConfigurationChangeCancelled"); }
  void ConfigurationChanged(int32_t before, int32_t after) override {
    Note("ConfigurationChanged " + std::to_string(before) + " " + std::to_string(after));
  }
  void DeviceArrived(int32_t type, int32_t identifier, const std::string& name,
                     int32_t data) override {
    Note("DeviceArrived " + Device(type, identifier, name, data));
  }
  void DeviceOtherEvent(int32_t type, const std::string& name, int32_t data) override {
    Note("DeviceOtherEvent " + std::to_string(type) + " " + name + " " + std::to_string(data));
  }
  void DeviceRemoved(int32_t type, int32_t identifier, const std::string& name,
                     int32_t data) override {
    Note("DeviceRemoved " + Device(type, identifier, name, data));
  }
  void DeviceModeChanged() override { Note("DeviceModeChanged"); }
  void DisplayChanged() override { Note("DisplayChanged"); }
  void SuspendRequested(int16_t& refusal) override {
    Note("SuspendRequested");
    // The request is noted whether or not it is refused; refusal becomes -1 to refuse and 0 to
    // allow.
    refusal = refuseSuspension ? -1 : 0;
  }
  // Unlike every other override this one notes nothing, so asking the question never shows up in
  // `calls`.
  bool SuspensionWouldBeRefused() override { return refuseSuspension; }
  void Resumed() override { Note("Resumed"); }
  void PowerStatusChanged() override { Note("PowerStatusChanged"); }
  void Suspending() override { Note("Suspending"); }
  void SettingChanged(int16_t setting) override {
    Note("SettingChanged " + std::to_string(setting));
  }
  void SystemColorsChanged() override { Note("SystemColorsChanged"); }
  void TimeChanged() override { Note("TimeChanged"); }

  // The calls so far, and a fresh start.
  std::vector<std::string> Take() {
    std::vector<std::string> taken;
    // Swapping leaves `calls` empty for the next batch and hands over the noted strings without
    // copying them.
    taken.swap(calls);
    return taken;
  }

 private:
  void Note(std::string call) { calls.push_back(std::move(call)); }
  static std::string Device(int32_t type, int32_t identifier, const std::string& name,
                            int32_t data) {
    // (2, 16, "E:", 0) gives "2 16 E: 0". An empty name leaves two spaces next to each other, as
    // in "2 0  0".
    return std::to_string(type) + " " + std::to_string(identifier) + " " + name + " " +
           std::to_string(data);
  }
};

}  // namespace win32desktop::testing
