// The notification window `SuperSplash` on Qt: a black window without a title bar that shows
// the notice `Message` in bright green under the title `Label1` beside the picture `Image1`.
// `SuperTimer` ticks precisely at the interval the logic sets; ticks and clicks on the window's
// background go to the logic, which hides the window.
#pragma once

#include <QTimer>
#include <QWidget>

#include "agent/Desktop.h"

class QLabel;

namespace qtdesktop {

class NoticeWindow : public QWidget {
 public:
  NoticeWindow(const Agent::NoticeLayout& layout, Agent::DesktopEvents& events);

  // After this the window delivers nothing more to the logic (it is being unloaded).
  void StopEvents();

  void SetText(const QString& text);
  // Starts the countdown anew; 0 stops the timer.
  void SetTimerInterval(int milliseconds);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  QLabel* AddLabel(const Agent::LabelLayout& layout, bool wraps);
  void AddPicture(const Agent::NoticeLayout& layout);

  Agent::DesktopEvents& events_;
  QLabel* message_ = nullptr;
  QTimer superTimer_;
  bool pressedOnBackground_ = false;
  bool eventsStopped_ = false;
};

// The font of a notice label: the named one where the machine has it, otherwise the heaviest
// style of the machine's sans-serif family, at the given size in points.
QFont NoticeFont(const QString& family, double points);

}  // namespace qtdesktop
