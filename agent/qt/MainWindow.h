// The agent's main window on Qt: a fixed-size window with the logic's buttons and check boxes,
// placed from the logic's layout table. It reports clicks, mouse moves, window-state changes made
// by the user or the window manager, and requests to close, to the logic.
#pragma once

#include <QWidget>
#include <functional>
#include <map>

#include "agent/Desktop.h"

class QAbstractButton;
class QCheckBox;

namespace qtdesktop {

class MainWindow : public QWidget {
 public:
  // closeRequested runs when the user or the system asks the window to close.
  MainWindow(const Agent::MainWindowLayout& layout, Agent::DesktopEvents& events,
             std::function<void()> closeRequested);

  // After this the window delivers nothing more to the logic (it is being unloaded).
  void StopEvents() { eventsStopped_ = true; }

  Agent::WindowState State() const { return state_; }
  // Sets the state the logic asked for; false when it already was the state.
  bool SetState(Agent::WindowState state);

  int CheckBoxValue(Agent::Control checkBox) const;
  void SetCheckBoxValue(Agent::Control checkBox, int value);

 protected:
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  void AddControl(const Agent::ControlLayout& control);
  QAbstractButton* AddButton(const Agent::ControlLayout& control);
  QAbstractButton* AddCheckBox(const Agent::ControlLayout& control);
  QCheckBox* CheckBox(Agent::Control checkBox) const;
  void FitFont();
  bool CaptionsFit() const;

  Agent::DesktopEvents& events_;
  std::function<void()> closeRequested_;
  std::map<Agent::Control, QAbstractButton*> controls_;
  Agent::WindowState state_ = Agent::WindowState::Normal;
  bool settingState_ = false;
  bool eventsStopped_ = false;
};

}  // namespace qtdesktop
