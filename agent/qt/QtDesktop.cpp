#include "agent/qt/QtDesktop.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>

#include "agent/qt/FontFamilies.h"
#include "agent/qt/MainWindow.h"
#include "agent/qt/NoticeWindow.h"
#include "agent/qt/ProgramPicture.h"
#include "agent/qt/SystemEventSources.h"
#include "agent/qt/SystemFacts.h"
#include "agent/qt/Text.h"

namespace qtdesktop {

namespace {

using Agent::MessageBoxAnswer;

// The desktop has one icon, the program's; its handle only has to be constant and not zero.
constexpr uint32_t ProgramIconHandle = 1;

QMessageBox::Icon IconOf(Agent::MessageBoxIcon icon) {
  switch (icon) {
    case Agent::MessageBoxIcon::Critical:
      return QMessageBox::Critical;
    case Agent::MessageBoxIcon::Question:
      return QMessageBox::Question;
    case Agent::MessageBoxIcon::Warning:
      return QMessageBox::Warning;
    case Agent::MessageBoxIcon::Information:
      return QMessageBox::Information;
    case Agent::MessageBoxIcon::None:
      break;
  }
  return QMessageBox::NoIcon;
}

QMessageBox::StandardButton ButtonOf(MessageBoxAnswer answer) {
  switch (answer) {
    case MessageBoxAnswer::Cancel:
      return QMessageBox::Cancel;
    case MessageBoxAnswer::Yes:
      return QMessageBox::Yes;
    case MessageBoxAnswer::No:
      return QMessageBox::No;
    case MessageBoxAnswer::Ok:
      break;
  }
  return QMessageBox::Ok;
}

// The buttons of a choice, and the one that Escape and closing the box stand for.
std::pair<QMessageBox::StandardButtons, QMessageBox::StandardButton> ButtonsOf(
    Agent::MessageBoxButtons buttons) {
  switch (buttons) {
    case Agent::MessageBoxButtons::OkCancel:
      return {QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel};
    case Agent::MessageBoxButtons::YesNo:
      return {QMessageBox::Yes | QMessageBox::No, QMessageBox::No};
    case Agent::MessageBoxButtons::YesNoCancel:
      return {QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Cancel};
    case Agent::MessageBoxButtons::Ok:
      break;
  }
  return {QMessageBox::Ok, QMessageBox::Ok};
}

MessageBoxAnswer AnswerOf(int button) {
  switch (button) {
    case QMessageBox::Cancel:
      return MessageBoxAnswer::Cancel;
    case QMessageBox::Yes:
      return MessageBoxAnswer::Yes;
    case QMessageBox::No:
      return MessageBoxAnswer::No;
    default:
      return MessageBoxAnswer::Ok;
  }
}

// Message texts break lines with CR LF.
QString PlainLines(const std::string& text) {
  QString lines = ToQString(text);
  lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return lines;
}

}  // namespace

// A notification area that appears after the agent gets the icon the way a resize would have:
// the window goes to the tray as the logic decides.
QtDesktop::QtDesktop()
    : trayIcon_(
          [this](int message) {
            if (events_ && mainWindow_)
              events_->MainWindowMouseMoved(static_cast<float>(message), 0);
          },
          [this] {
            if (events_ && mainWindow_ && mainWindow_->isVisible()) events_->MainWindowResized();
          }) {}

QtDesktop::~QtDesktop() {
  delete mainWindow_;
  delete noticeWindow_;
}

// ---- For the program ----

int QtDesktop::RunEventLoop() {
  if (ended_) return 0;
  eventLoopRunning_ = true;
  int exitCode = QApplication::exec();
  eventLoopRunning_ = false;
  return exitCode;
}

// A question still open is declined, which for the double-start box ends the program at once.
void QtDesktop::RequestUnload() {
  if (openMessageBox_) openMessageBox_->reject();
  DeliverUnloadRequest();
}

void QtDesktop::DeliverUnloadRequest() {
  // From the event loop, never inside the handler that noticed it: the shutdown deletes windows.
  QMetaObject::invokeMethod(
      QApplication::instance(),
      [this] {
        if (events_ && mainWindow_) events_->MainWindowUnloadRequested();
      },
      Qt::QueuedConnection);
}

// ---- Main window ----

void QtDesktop::Attach(Agent::DesktopEvents& events) {
  events_ = &events;
}

void QtDesktop::StartSystemEvents() {
  if (events_ && !eventSources_) eventSources_ = std::make_unique<SystemEventSources>(*events_);
}

// The sources may be delivering the event during which this is called, so they are silenced,
// not destroyed.
void QtDesktop::StopSystemEvents() {
  if (eventSources_) eventSources_->Stop();
}

void QtDesktop::CreateMainWindow(const Agent::MainWindowLayout& layout) {
  if (mainWindow_ || !events_) return;
  mainWindow_ = new MainWindow(layout, *events_, [this] { RequestUnload(); });
}

void QtDesktop::ShowMainWindow() {
  if (!mainWindow_ || mainWindow_->isVisible()) return;
  if (mainWindow_->State() == Agent::WindowState::Minimized)
    mainWindow_->showMinimized();
  else
    mainWindow_->show();
  // The first showing counts as a resize; showing the window again after hiding it does not.
  if (!mainWindowShownBefore_) {
    mainWindowShownBefore_ = true;
    events_->MainWindowResized();
  }
}

void QtDesktop::HideMainWindow() {
  if (mainWindow_) mainWindow_->hide();
}

bool QtDesktop::MainWindowVisible() {
  return mainWindow_ && mainWindow_->isVisible();
}

Agent::WindowState QtDesktop::MainWindowState() {
  return mainWindow_ ? mainWindow_->State() : Agent::WindowState::Normal;
}

void QtDesktop::SetMainWindowState(Agent::WindowState state) {
  if (mainWindow_ && mainWindow_->SetState(state)) events_->MainWindowResized();
}

void QtDesktop::FocusMainWindow() {
  if (!mainWindow_) return;
  mainWindow_->raise();
  mainWindow_->activateWindow();
}

void QtDesktop::UnloadMainWindow() {
  if (!mainWindow_) return;
  // The unload may run inside one of the window's own handlers (the Exit button's click), so
  // the window goes once that handler has returned.
  mainWindow_->StopEvents();
  mainWindow_->hide();
  mainWindow_->deleteLater();
  mainWindow_ = nullptr;
}

int QtDesktop::CheckBoxValue(Agent::Control checkBox) {
  return mainWindow_ ? mainWindow_->CheckBoxValue(checkBox) : 0;
}

void QtDesktop::SetCheckBoxValue(Agent::Control checkBox, int value) {
  if (mainWindow_) mainWindow_->SetCheckBoxValue(checkBox, value);
}

uint32_t QtDesktop::MainWindowHandle() {
  // X11 window identifiers fit 32 bits.
  return mainWindow_ ? static_cast<uint32_t>(mainWindow_->winId()) : 0;
}

uint32_t QtDesktop::MainWindowIconHandle() {
  return ProgramIconHandle;
}

// ---- Notification window ----

void QtDesktop::LoadNoticeWindow(const Agent::NoticeLayout& layout) {
  if (noticeWindow_ || !events_) return;
  noticeWindow_ = new NoticeWindow(layout, *events_);
}

void QtDesktop::UnloadNoticeWindow() {
  if (!noticeWindow_) return;
  noticeWindow_->StopEvents();
  noticeWindow_->hide();
  noticeWindow_->deleteLater();
  noticeWindow_ = nullptr;
}

void QtDesktop::ShowNoticeWindow() {
  if (!noticeWindow_) return;
  noticeWindow_->show();
  noticeWindow_->raise();
}

void QtDesktop::HideNoticeWindow() {
  if (noticeWindow_) noticeWindow_->hide();
}

bool QtDesktop::NoticeWindowVisible() {
  return noticeWindow_ && noticeWindow_->isVisible();
}

void QtDesktop::SetNoticeText(const std::string& text) {
  if (noticeWindow_) noticeWindow_->SetText(ToQString(text));
}

void QtDesktop::SetNoticeTimerInterval(int milliseconds) {
  if (noticeWindow_) noticeWindow_->SetTimerInterval(milliseconds);
}

// ---- Events, questions, beep ----

void QtDesktop::RunPendingEvents() {
  QApplication::processEvents(QEventLoop::AllEvents);
}

MessageBoxAnswer QtDesktop::ShowMessageBox(const Agent::MessageBoxRequest& request) {
  auto [buttons, cancelButton] = ButtonsOf(request.buttons);
  QMessageBox box(IconOf(request.icon), ToQString(request.title), PlainLines(request.text),
                  buttons);
  box.setWindowIcon(ProgramIcon());
  box.setDefaultButton(ButtonOf(request.defaultButton));
  box.setEscapeButton(cancelButton);
  QMessageBox* outerBox = openMessageBox_;
  openMessageBox_ = &box;
  int chosen = box.exec();
  openMessageBox_ = outerBox;
  // Closing the box without a button (reject) stands for its cancel button.
  QAbstractButton* clicked = box.clickedButton();
  return AnswerOf(clicked ? box.standardButton(clicked) : chosen);
}

void QtDesktop::Beep() {
  QApplication::beep();
}

// ---- Notification area ----

bool QtDesktop::NotifyIcon(int operation, const Agent::Declarations::NotifyIconData& record) {
  if (operation == Agent::Declarations::NotifyIconAdd) return trayIcon_.Add(record, ProgramIcon());
  if (operation == Agent::Declarations::NotifyIconDelete) return trayIcon_.Delete();
  return false;
}

// ---- System facts ----

std::optional<double> QtDesktop::ReadSystemProperty(Agent::SystemProperty property) {
  return qtdesktop::ReadSystemProperty(property);
}

Agent::ScreenMetrics QtDesktop::Screen() {
  return MeasurePrimaryScreen();
}

int QtDesktop::ScreenFontCount() {
  // The list is read afresh for each snapshot, which asks for the count first.
  fonts_ = FontFamilies();
  return static_cast<int>(fonts_.size());
}

std::optional<std::string> QtDesktop::ScreenFont(int index) {
  if (index < 0 || index >= static_cast<int>(fonts_.size())) return std::nullopt;
  return fonts_[index];
}

void QtDesktop::EndProgram() {
  ended_ = true;
  if (eventLoopRunning_) QApplication::exit(0);
}

}  // namespace qtdesktop
