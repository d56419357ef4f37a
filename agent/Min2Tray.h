// The tray module: puts the main window's icon in the notification area while the window is
// hidden, and brings the window back when the icon's left button is released.
#pragma once

#include <cstdint>
#include <string>

#include "agent/Declarations.h"

namespace Agent {

class Desktop;

namespace Min2Tray {

// Fills the record (main window, identifier 1, flags 7, callback 512, the window's icon, the tip
// cut to 63 characters) and remembers the tip as TrayTipBase. Adds no icon yet.
void PrepareTrayIcon(Desktop& desktop, const std::string& tipText);
// Adds the icon and hides the main window; clears TrayIconRemoved. When the icon could not be
// added and none of ours is showing, the window stays as it is, so that it remains reachable.
void MinimizeToTray(Desktop& desktop);
// Sets TrayIconRemoved and deletes the icon.
void RemoveTrayIcon(Desktop& desktop);
// The main window's mouse-move x, rounded: 514 (left button released over the icon) deletes the
// icon and restores, shows and focuses the window; any other value does nothing.
void TrayMouseMessage(Desktop& desktop, float x);
// Changes the tip to TrayTipBase + " -- " + extraText, deleting and re-adding the icon while it
// shows so that the new tip takes effect. Nothing happens when extraText is unchanged.
void SetTrayTip(Desktop& desktop, const std::string& extraText);

// The module's state.
const Declarations::NotifyIconData& TrayIconData();
const std::string& TrayTipBase();
const std::string& TrayTipExtra();
int32_t TrayIconRemoved();  // 1 after the icon was deleted, 0 after MinimizeToTray

}  // namespace Min2Tray
}  // namespace Agent
