// The agent's main window "Verrin agent": its start-up and shutdown, its buttons and check boxes,
// the system snapshot, the notices, and the handlers of the fourteen system events with the
// device reactions of the AutoStart databank. It reaches the desktop only through `Desktop`.
//
// A program creates a desktop and a Window on it, calls Start, and runs the desktop's event loop
// until the desktop is told to end the program.
#pragma once

#include <cstdint>
#include <string>

#include "agent/Desktop.h"
#include "agent/SuperSplash.h"

namespace Agent {

// The agent's name in the STATUS databank and what it registers about itself.
inline constexpr const char* ApplicationName = "Verrin";
inline constexpr const char* ApplicationDescription =
    "Windows-to-Kelo system information bridge v110";
inline constexpr const char* AuthorCredit = "Verrin agent, written by the Kelo desktop team";

class Window final : public DesktopEvents {
 public:
  explicit Window(Desktop& desktop);
  ~Window() override;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Creates the main window on the desktop, runs the load handler (the start-up sequence) and
  // then shows the window in the state the handler left, unless it was shown already. False when
  // the user chose not to run a second copy: the program then ends without anything more.
  bool Start();

  // Writes a full snapshot of the machine into the system-information databank.
  void Store_all_info();
  // Shows xText (blank texts become "Ready", also in the caller's variable) in the notification
  // window for xHowLong seconds (0: until hidden), unless `NoSplash` is ticked.
  void SplashMe(std::string& xText, uint8_t xHowLong);
  // The unload handler: the shutdown sequence, then the windows go and the program ends. Asked
  // for inside a wait, it ends the waits first and runs once the desktop asks again from its loop;
  // no system event is taken from the moment it is asked for.
  void Unload();

  // For a program that ends without its shutdown (its display went away): withdraws the agent's
  // registration, so that the next start asks no double-start question.
  void UnregisterIfStillRegistered();

  // The paths of the agent's three databanks, fixed during start-up.
  const std::string& SysInfoPath() const { return sysInfoPath_; }
  const std::string& SettingsPath() const { return settingsPath_; }
  const std::string& AutoStartPath() const { return autoStartPath_; }

  // ---- Events of the main window and the notification window ----
  void ButtonClicked(Control button) override;
  void CheckBoxClicked(Control checkBox, int value) override;
  void MainWindowResized() override;
  void MainWindowMouseMoved(float x, float y) override;
  void MainWindowUnloadRequested() override { Unload(); }
  void NoticeTimerTicked() override { superSplash_.TimerTicked(); }
  void NoticeBackgroundClicked() override { superSplash_.BackgroundClicked(); }

  // ---- System events ----
  void ConfigurationChangeCancelled() override;
  void ConfigurationChanged(int32_t oldConfiguration, int32_t newConfiguration) override;
  void DeviceArrived(int32_t deviceType, int32_t deviceIdentifier, const std::string& deviceName,
                     int32_t deviceData) override;
  // Carries no device identifier; its keys take the device type in its place.
  void DeviceOtherEvent(int32_t deviceType, const std::string& eventName,
                        int32_t eventData) override;
  void DeviceRemoved(int32_t deviceType, int32_t deviceIdentifier, const std::string& deviceName,
                     int32_t deviceData) override;
  void DeviceModeChanged() override;
  void DisplayChanged() override;
  void SuspendRequested(int16_t& refusal) override;
  bool SuspensionWouldBeRefused() override;
  void Resumed() override;
  void PowerStatusChanged() override;
  void Suspending() override;
  void SettingChanged(int16_t setting) override;
  void SystemColorsChanged() override;
  void TimeChanged() override;

 private:
  // Start-up, in the order it runs.
  void ConnectLibrarySeams();
  bool Load();
  bool ConfirmSecondCopy();
  void LocateDatabanks();
  void RestoreSettings();
  void RestoreWindowState();
  void RegisterAgent();
  void ShowMainWindow();

  // Buttons.
  void ShowInfo();
  void ActivateBackgroundMode();

  // Shutdown.
  void Shutdown();
  void LetEventsRunForAboutTwoSeconds();

  // Shared by the handlers. Every wait of the logic lets events run through RunPendingEvents or
  // Ask, which count how deep the logic is inside its own waits.
  void RunPendingEvents();
  MessageBoxAnswer Ask(const MessageBoxRequest& request);
  void LetEventsRunAWhile();
  bool Ticked(Control checkBox);
  void BeepIfTicked();
  void Notice(std::string text, uint8_t seconds);
  void Stamp(const std::string& key);

  // AutoStart reactions at the end of the device handlers.
  void ReactToArrival(int32_t deviceIdentifier);
  void ReactToRemoval(int32_t deviceIdentifier);
  void ReactToOtherEvent(int32_t deviceNumber);

  Desktop& desktop_;
  SuperSplash superSplash_;
  std::string sysInfoPath_;
  std::string settingsPath_;
  std::string autoStartPath_;
  bool mainWindowShown_ = false;
  bool unloading_ = false;        // the unload was asked for
  bool shutdownStarted_ = false;  // the shutdown sequence runs
  bool registered_ = false;       // registered as running and not yet unregistered
  int eventPassDepth_ = 0;        // waits of the logic that are letting events run
};

}  // namespace Agent
