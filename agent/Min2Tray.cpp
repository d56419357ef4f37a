#include "agent/Min2Tray.h"

#include <algorithm>
#include <cmath>

#include "agent/Desktop.h"

namespace Agent::Min2Tray {

namespace {

Declarations::NotifyIconData trayIconData;
std::string trayTipBase;
std::string trayTipExtra;
int32_t trayIconRemoved = 0;
// Whether an icon of ours is in the notification area as far as the desktop told us. The flag
// above follows the calls made; this one follows their outcome.
bool iconShowing = false;

// The tip field holds the text, a NUL and blanks up to its full length; longer texts are cut.
void FillTip(const std::string& text) {
  constexpr size_t room = Declarations::TipLength - 1;
  const size_t length = std::min(text.size(), room);
  std::fill(std::begin(trayIconData.tip), std::end(trayIconData.tip), ' ');
  std::copy_n(text.begin(), length, trayIconData.tip);
  trayIconData.tip[length] = '\0';
}

void AddIcon(Desktop& desktop) {
  if (Declarations::Shell_NotifyIcon(desktop, Declarations::NotifyIconAdd, trayIconData))
    iconShowing = true;
}

void DeleteIcon(Desktop& desktop) {
  Declarations::Shell_NotifyIcon(desktop, Declarations::NotifyIconDelete, trayIconData);
  iconShowing = false;
}

}  // namespace

void PrepareTrayIcon(Desktop& desktop, const std::string& tipText) {
  trayIconData.recordSize = sizeof(Declarations::NotifyIconData);
  trayIconData.window = desktop.MainWindowHandle();
  trayIconData.identifier = 1;
  trayIconData.flags = Declarations::NotifyIconMessageValid | Declarations::NotifyIconIconValid |
                       Declarations::NotifyIconTipValid;
  trayIconData.callbackMessage = Declarations::MouseMoveMessage;
  trayIconData.icon = desktop.MainWindowIconHandle();
  FillTip(tipText);
  trayTipBase = tipText;
}

void MinimizeToTray(Desktop& desktop) {
  AddIcon(desktop);
  // Without an icon to click, a hidden window could never be brought back.
  if (iconShowing) desktop.HideMainWindow();
  trayIconRemoved = 0;
}

void RemoveTrayIcon(Desktop& desktop) {
  trayIconRemoved = 1;
  DeleteIcon(desktop);
}

void TrayMouseMessage(Desktop& desktop, float x) {
  // Mouse positions arrive as singles and are taken to the nearest whole number, halves to even.
  if (std::nearbyint(x) != Declarations::LeftButtonUpMessage) return;
  trayIconRemoved = 1;
  DeleteIcon(desktop);
  desktop.SetMainWindowState(WindowState::Normal);
  desktop.ShowMainWindow();
  desktop.FocusMainWindow();
}

void SetTrayTip(Desktop& desktop, const std::string& extraText) {
  if (extraText == trayTipExtra) return;
  const bool wasShown = trayIconRemoved == 0;
  if (wasShown) DeleteIcon(desktop);
  FillTip(trayTipBase + " -- " + extraText);
  trayTipExtra = extraText;
  if (wasShown) AddIcon(desktop);
}

const Declarations::NotifyIconData& TrayIconData() {
  return trayIconData;
}
const std::string& TrayTipBase() {
  return trayTipBase;
}
const std::string& TrayTipExtra() {
  return trayTipExtra;
}
int32_t TrayIconRemoved() {
  return trayIconRemoved;
}

void ResetForTests() {
  trayIconData = {};
  trayTipBase.clear();
  trayTipExtra.clear();
  trayIconRemoved = 0;
  iconShowing = false;
}

}  // namespace Agent::Min2Tray
