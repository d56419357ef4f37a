#include "agent/qt/MainWindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>

#include "agent/qt/ProgramPicture.h"
#include "agent/qt/ScreenMetrics.h"
#include "agent/qt/Text.h"

namespace qtdesktop {

namespace {

Qt::WindowStates ToQt(Agent::WindowState state) {
  switch (state) {
    case Agent::WindowState::Minimized:
      return Qt::WindowMinimized;
    case Agent::WindowState::Maximized:
      return Qt::WindowMaximized;
    case Agent::WindowState::Normal:
      break;
  }
  return Qt::WindowNoState;
}

Agent::WindowState FromQt(Qt::WindowStates states) {
  if (states & Qt::WindowMinimized) return Agent::WindowState::Minimized;
  if (states & Qt::WindowMaximized) return Agent::WindowState::Maximized;
  return Agent::WindowState::Normal;
}

// A window with a fixed single border: a title, a system menu, minimise and close, no maximise.
constexpr Qt::WindowFlags MainWindowFlags =
    Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
    Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;

}  // namespace

MainWindow::MainWindow(const Agent::MainWindowLayout& layout, Agent::DesktopEvents& events,
                       std::function<void()> closeRequested)
    : QWidget(nullptr, MainWindowFlags),
      events_(events),
      closeRequested_(std::move(closeRequested)) {
  const QScreen& screen = *QGuiApplication::primaryScreen();
  setWindowTitle(ToQString(layout.caption));
  setWindowIcon(ProgramIcon());
  // X11 window managers draw frames of their own sizes, so the outer size of the layout is
  // given to the client area, which keeps every control inside it.
  setFixedSize(HorizontalPixels(screen, layout.outerWidth),
               VerticalPixels(screen, layout.outerHeight));
  setMouseTracking(true);
  for (const Agent::ControlLayout& control : layout.controls) AddControl(control);
  FitFont();
}

// The layout was made for a small, narrow dialog font. The machine's fonts are often wider, so
// the window takes the largest size up to that one at which every caption fits its control.
void MainWindow::FitFont() {
  constexpr double LargestPoints = 8.25;
  constexpr double SmallestPoints = 6;
  QFont dialogFont = font();
  for (double points = LargestPoints; points >= SmallestPoints; points -= 0.25) {
    dialogFont.setPointSizeF(points);
    setFont(dialogFont);
    if (CaptionsFit()) return;
  }
}

bool MainWindow::CaptionsFit() const {
  for (const auto& [name, control] : controls_)
    if (control->sizeHint().width() > control->width()) return false;
  return true;
}

void MainWindow::AddControl(const Agent::ControlLayout& control) {
  QAbstractButton* widget =
      control.kind == Agent::ControlKind::Button ? AddButton(control) : AddCheckBox(control);
  const QScreen& screen = *QGuiApplication::primaryScreen();
  widget->setObjectName(ToQString(control.name));
  widget->setText(ToQString(control.caption));
  widget->setToolTip(ToQString(control.tooltip));
  widget->setGeometry(PixelBox(screen, control.left, control.top, control.width, control.height));
  controls_[control.control] = widget;
}

QAbstractButton* MainWindow::AddButton(const Agent::ControlLayout& control) {
  auto* button = new QPushButton(this);
  button->setAutoDefault(false);
  Agent::Control name = control.control;
  connect(button, &QPushButton::clicked, this, [this, name] {
    if (!eventsStopped_) events_.ButtonClicked(name);
  });
  return button;
}

QAbstractButton* MainWindow::AddCheckBox(const Agent::ControlLayout& control) {
  auto* box = new QCheckBox(this);
  Agent::Control name = control.control;
  connect(box, &QCheckBox::clicked, this, [this, box, name] {
    // A click leaves the greyed state for good.
    if (box->checkState() != Qt::PartiallyChecked) box->setTristate(false);
    if (!eventsStopped_) events_.CheckBoxClicked(name, CheckBoxValue(name));
  });
  return box;
}

QCheckBox* MainWindow::CheckBox(Agent::Control checkBox) const {
  auto found = controls_.find(checkBox);
  return found == controls_.end() ? nullptr : qobject_cast<QCheckBox*>(found->second);
}

int MainWindow::CheckBoxValue(Agent::Control checkBox) const {
  QCheckBox* box = CheckBox(checkBox);
  if (!box) return 0;
  switch (box->checkState()) {
    case Qt::Checked:
      return 1;
    case Qt::PartiallyChecked:
      return 2;
    case Qt::Unchecked:
      break;
  }
  return 0;
}

void MainWindow::SetCheckBoxValue(Agent::Control checkBox, int value) {
  QCheckBox* box = CheckBox(checkBox);
  if (!box || value < 0 || value > 2) return;
  box->setTristate(value == 2);
  box->setCheckState(value == 1 ? Qt::Checked : value == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
}

bool MainWindow::SetState(Agent::WindowState state) {
  if (state == state_) return false;
  state_ = state;
  settingState_ = true;
  setWindowState(ToQt(state));
  settingState_ = false;
  return true;
}

void MainWindow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange || settingState_) return;
  // The user or the window manager changed the state (the title bar's minimise button).
  Agent::WindowState seen = FromQt(windowState());
  if (seen == state_) return;
  state_ = seen;
  if (!eventsStopped_) events_.MainWindowResized();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // The logic decides: it runs its shutdown and then unloads the window itself.
  event->ignore();
  if (!eventsStopped_) closeRequested_();
}

void MainWindow::mouseMoveEvent(QMouseEvent* event) {
  QPointF position = event->position();
  if (!eventsStopped_)
    events_.MainWindowMouseMoved(static_cast<float>(position.x()),
                                 static_cast<float>(position.y()));
}

}  // namespace qtdesktop
