// The one seam between the agent's logic and a desktop. A desktop (the scripted one of the tests,
// the Qt one, a Win32 one) implements `Desktop`; the logic implements `DesktopEvents` and is
// attached before anything else is called. Everything runs on one user-interface thread: the
// desktop calls the logic's handlers from its event loop or from inside `RunPendingEvents`, so a
// handler may run to its end inside another one.
//
// Positions and sizes are in twips (1/1440 inch) and come from the logic's layout tables; the
// desktop converts them with its twips per pixel. Program starts do not pass through here: the
// logic starts programs through the platform layer.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "agent/Declarations.h"

namespace Agent {

// ---- Layout the logic hands to the desktop ----

enum class Control { Refresh, Minimize, Exit, NotepadTime, Beeper, AutoErase, NoSplash };
enum class ControlKind { Button, CheckBox };

struct ControlLayout {
  Control control;
  ControlKind kind;
  std::string_view name;  // the control's name, for object names and diagnostics
  std::string_view caption;
  std::string_view tooltip;
  int left, top, width, height;  // twips, inside the window's client area
};

struct MainWindowLayout {
  std::string_view caption;
  int outerWidth, outerHeight;  // twips; fixed single border, no maximise button
  std::span<const ControlLayout> controls;
};

struct Colour {
  int red, green, blue;
};

struct LabelLayout {
  std::string_view text;  // the design-time text
  Colour colour;
  std::string_view fontName;
  double fontPoints;
  bool centred;
  bool sizedToText;
  int left, top, width, height;  // twips
};

// The notification window: black, thin fixed border, no title bar, not movable.
struct NoticeLayout {
  int left, top, outerWidth, outerHeight;  // twips, on the screen
  LabelLayout message;                     // the notice text; long texts wrap inside its box
  LabelLayout title;
  int pictureLeft, pictureTop, pictureWidth, pictureHeight;  // twips
};

// ---- Values passed across ----

enum class WindowState { Normal = 0, Minimized = 1, Maximized = 2 };

enum class MessageBoxIcon { None, Critical, Question, Warning, Information };
enum class MessageBoxButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MessageBoxAnswer { Ok, Cancel, Yes, No };

struct MessageBoxRequest {
  std::string title;
  std::string text;  // may hold CR LF line breaks
  MessageBoxIcon icon = MessageBoxIcon::None;
  MessageBoxButtons buttons = MessageBoxButtons::Ok;
  MessageBoxAnswer defaultButton = MessageBoxAnswer::Ok;
};

// The thirteen system properties the snapshot reads; each value is the property's number.
enum class SystemProperty {
  ACStatus = 1,            // 0 off line, 1 on line, 255 unknown
  BatteryStatus = 2,       // flags: 1 high, 2 low, 4 critical, 8 charging, 128 none; 255 unknown
  BatteryLifePercent = 3,  // 0..100, 255 unknown
  BatteryLifeTime = 4,     // seconds left, -1 unknown
  BatteryFullTime = 5,     // seconds of a full charge, -1 unknown
  WorkAreaTop = 6,         // the desktop work area (screen less task bar), twips
  WorkAreaLeft = 7,
  WorkAreaHeight = 8,
  WorkAreaWidth = 9,
  OSPlatform = 10,
  OSVersion = 11,
  OSBuild = 12,
  ScrollBarSize = 13,  // width of a vertical scroll bar, twips
};

struct ScreenMetrics {
  double width = 0;   // twips
  double height = 0;  // twips
  double twipsPerPixelX = 15;
  double twipsPerPixelY = 15;
};

// ---- Calls from the desktop into the logic ----

class DesktopEvents {
 public:
  virtual ~DesktopEvents() = default;

  // Main window.
  virtual void ButtonClicked(Control button) = 0;
  // The user changed a check box; value is its new state (0 clear, 1 ticked, 2 greyed).
  virtual void CheckBoxClicked(Control checkBox, int value) = 0;
  // The window was shown for the first time, or its size or window state changed (also when
  // the logic set it). Showing a hidden window again is no resize.
  virtual void MainWindowResized() = 0;
  // A mouse move over the main window, in pixels. The notification-area icon's messages arrive
  // here too, with x holding the message number (514 for the left button's release).
  virtual void MainWindowMouseMoved(float x, float y) = 0;
  // The user or the system closes the main window; the logic runs its shutdown and then asks
  // the desktop to unload the window and end the program. Asked from inside one of its own
  // waits, the logic ends its waits and asks the desktop (RequestUnload) to ask again later.
  virtual void MainWindowUnloadRequested() = 0;

  // Notification window.
  virtual void NoticeTimerTicked() = 0;
  virtual void NoticeBackgroundClicked() = 0;  // not a click on its texts or picture

  // The fourteen system events, with their arguments in the platform's order.
  virtual void ConfigurationChangeCancelled() = 0;
  virtual void ConfigurationChanged(int32_t oldConfiguration, int32_t newConfiguration) = 0;
  virtual void DeviceArrived(int32_t deviceType, int32_t deviceIdentifier,
                             const std::string& deviceName, int32_t deviceData) = 0;
  virtual void DeviceOtherEvent(int32_t deviceType, const std::string& eventName,
                                int32_t eventData) = 0;
  virtual void DeviceRemoved(int32_t deviceType, int32_t deviceIdentifier,
                             const std::string& deviceName, int32_t deviceData) = 0;
  virtual void DeviceModeChanged() = 0;
  virtual void DisplayChanged() = 0;
  // refusal comes back as -1 to refuse the suspension, 0 to allow it.
  virtual void SuspendRequested(int16_t& refusal) = 0;
  // Whether SuspendRequested would refuse a suspension asked for now; writes nothing. For desktops
  // whose system must be told before anyone asks (logind's block locks).
  virtual bool SuspensionWouldBeRefused() = 0;
  virtual void Resumed() = 0;
  virtual void PowerStatusChanged() = 0;
  virtual void Suspending() = 0;
  virtual void SettingChanged(int16_t setting) = 0;
  virtual void SystemColorsChanged() = 0;
  virtual void TimeChanged() = 0;
};

// ---- Calls from the logic into the desktop ----

class Desktop {
 public:
  virtual ~Desktop() = default;

  // Tells the desktop where to deliver its events. Called once, before anything else.
  virtual void Attach(DesktopEvents& events) = 0;

  // Main window: created hidden in the normal state from the layout.
  virtual void CreateMainWindow(const MainWindowLayout& layout) = 0;
  virtual void ShowMainWindow() = 0;  // showing a visible window changes nothing
  virtual void HideMainWindow() = 0;
  virtual bool MainWindowVisible() = 0;
  virtual WindowState MainWindowState() = 0;
  // Sets the window state; a change is reported through MainWindowResized before this returns.
  virtual void SetMainWindowState(WindowState state) = 0;
  virtual void FocusMainWindow() = 0;
  // Destroys the main window; no event of it is delivered afterwards.
  virtual void UnloadMainWindow() = 0;
  // The check box's state; setting it reports no click (the logic runs its own handler).
  virtual int CheckBoxValue(Control checkBox) = 0;
  virtual void SetCheckBoxValue(Control checkBox, int value) = 0;
  // Opaque 32-bit handles of the main window and its icon, for the notification-area record.
  virtual uint32_t MainWindowHandle() = 0;
  virtual uint32_t MainWindowIconHandle() = 0;

  // Notification window: loaded hidden with its timer stopped.
  virtual void LoadNoticeWindow(const NoticeLayout& layout) = 0;
  virtual void UnloadNoticeWindow() = 0;
  virtual void ShowNoticeWindow() = 0;  // does not block
  virtual void HideNoticeWindow() = 0;
  virtual bool NoticeWindowVisible() = 0;
  virtual void SetNoticeText(const std::string& text) = 0;
  // Starts the timer anew from this moment with this interval, also when the interval is the
  // one already set; it then ticks every interval until changed. 0 stops it.
  virtual void SetNoticeTimerInterval(int milliseconds) = 0;

  // Lets the window events that are pending run once, then returns.
  virtual void RunPendingEvents() = 0;
  // Delivers MainWindowUnloadRequested from the event loop, after the running handler returned.
  virtual void RequestUnload() = 0;
  // The sources of the fourteen system events: none is delivered before StartSystemEvents
  // (start-up has passed the double-start question) nor after StopSystemEvents (the shutdown).
  virtual void StartSystemEvents() = 0;
  virtual void StopSystemEvents() = 0;
  // Shows a modal message box and returns the button the user chose.
  virtual MessageBoxAnswer ShowMessageBox(const MessageBoxRequest& request) = 0;
  // Sounds the standard beep.
  virtual void Beep() = 0;

  // Adds (0) or deletes (2) the notification-area icon the record describes. False when the
  // call failed: adding an icon already present, deleting one that is absent, no such area.
  virtual bool NotifyIcon(int operation, const Declarations::NotifyIconData& record) = 0;

  // System facts: empty when the desktop cannot supply the property.
  virtual std::optional<double> ReadSystemProperty(SystemProperty property) = 0;
  virtual ScreenMetrics Screen() = 0;
  virtual int ScreenFontCount() = 0;
  virtual std::optional<std::string> ScreenFont(int index) = 0;  // index from 0

  // Ends the program once the current handler returns; no event is delivered afterwards.
  virtual void EndProgram() = 0;
};

}  // namespace Agent
