// The layouts of the agent's two windows, in twips: the one table that every desktop builds the
// main window's controls and the notification window from.
#pragma once

#include "agent/Desktop.h"

namespace Agent {

// The main window "Verrin agent" with its four buttons and three check boxes.
const MainWindowLayout& MainWindowDesign();
// The black notification window with its message, title and picture.
const NoticeLayout& NoticeWindowDesign();
// The row of the main window's table for one control.
const ControlLayout& ControlDesign(Control control);

}  // namespace Agent
