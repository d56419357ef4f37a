/*
 * Holds the layouts of the main window and the notification window as constant tables and hands
 * them out by reference. The desktop builds both windows from them, and the window logic looks up
 * a control's row to use its name as the key of that control's setting. Each of the main window's
 * seven rows pairs a Control with its kind, name, caption, tooltip, and position and size.
 */
#include "agent/WindowLayouts.h"

#include <array>

namespace Agent {

namespace {

// clang-format off
constexpr std::array<ControlLayout, 7> mainWindowControls{{
    {Control::Refresh, ControlKind::Button, "Refresh", "Refresh",
     "Refresh information. Normaly automatic.", 120, 120, 1452, 492},
    {Control::Minimize, ControlKind::Button, "Minimize", "Background mode",
     "Make Verrin run in the background. Click SysTray icon to return.", 1680, 120, 1572, 492},
    {Control::Exit, ControlKind::Button, "Exit", "Exit",
     "Close Verrin (data will no longer be updated).", 120, 720, 1452, 492},
    {Control::NotepadTime, ControlKind::Button, "NotepadTime", "Show info",
     "Show the information gathered.", 1680, 720, 1572, 492},
    {Control::Beeper, ControlKind::CheckBox, "Beeper", "Beep when settings change",
     "With this box checked, Verrin will produce a beep sound when the system settings change.",
     120, 1320, 3132, 252},
    {Control::AutoErase, ControlKind::CheckBox, "AutoErase", "Erase device from file when removed",
     "With this box checked, Verrin will not keep record of devices removed from your system. "
     "(Recomended)",
     120, 1560, 3132, 252},
    {Control::NoSplash, ControlKind::CheckBox, "NoSplash", "Supress notification display",
     "With this box checked Verrin will not display the black notification window when a system "
     "setting change is detected.",
     120, 1800, 3135, 255},
}};
// clang-format on

const MainWindowLayout mainWindow{"Verrin agent", 3330, 2175, mainWindowControls};

// Designated initialisers keep every field of the notification window named. Its message and title
// rows each carry a text, a colour as red, green and blue, a font, a size, two flags, and a
// position and size.
const NoticeLayout noticeWindow{
    .left = 4290,
    .top = 1875,
    .outerWidth = 7665,
    .outerHeight = 3795,
    .message = {"Ready", {0, 255, 0}, "Arial Black", 18, true, false, 2760, 1320, 4575, 1815},
    .title = {"Kelo System", {0, 192, 0}, "Arial Black", 21.75, false, true, 2880, 600, 2595, 615},
    .pictureLeft = 240,
    .pictureTop = 600,
    .pictureWidth = 2460,
    .pictureHeight = 2460,
};

}  // namespace

// Both designs are namespace-level constants that live for the whole program, so the references
// returned here stay valid.
const MainWindowLayout& MainWindowDesign() {
  return mainWindow;
}

const NoticeLayout& NoticeWindowDesign() {
  return noticeWindow;
}

// Scans the seven rows in order. A control with no row gets the first row, Refresh's, so a caller
// always receives some row and never nothing.
const ControlLayout& ControlDesign(Control control) {
  for (const ControlLayout& row : mainWindowControls) {
    if (row.control == control) return row;
  }
  return mainWindowControls.front();
}

}  // namespace Agent
