/*
 * Shows the agent's notice as a frameless, always-on-top window that does not take focus. It has a
 * black background with a grey one-pixel border, a wrapping message label, a title label and the
 * program picture, all placed from layout units on the primary screen. A precise timer forwards
 * each tick to NoticeTimerTicked. A left press and release that both land on the background report
 * NoticeBackgroundClicked. StopEvents silences both. Labels get their fonts from NoticeFont, which
 * falls back to the heaviest upright face of the system sans-serif family when the named family is
 * not what Qt resolves.
 */
#include "agent/qt/NoticeWindow.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include "agent/qt/ProgramPicture.h"
#include "agent/qt/ScreenMetrics.h"
#include "agent/qt/Text.h"

namespace qtdesktop {

namespace {

// No title bar and no frame the user could drag, no task-bar entry, above other windows, and
// showing it leaves the focus where it is.
constexpr Qt::WindowFlags NoticeWindowFlags =
    Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus;

const QColor BorderColour(96, 96, 96);

// The notice lies on the primary screen.
QRect PixelBox(int left, int top, int width, int height) {
  // The box is relative to the screen's top-left corner; the constructor adds the screen's
  // position itself.
  return qtdesktop::PixelBox(*QGuiApplication::primaryScreen(), left, top, width, height);
}

// Keeps the upright style with the highest weight; among equal weights the first one listed wins.
// Returns an empty string when the family has no upright style.
QString HeaviestStyle(const QString& family) {
  QString heaviest;
  int heaviestWeight = -1;
  for (const QString& style : QFontDatabase::styles(family)) {
    int weight = QFontDatabase::weight(family, style);
    // The 12-point size only probes the style's slant; it does not affect the result.
    bool upright = QFontDatabase::font(family, style, 12).style() == QFont::StyleNormal;
    if (weight > heaviestWeight && upright) {
      heaviest = style;
      heaviestWeight = weight;
    }
  }
  return heaviest;
}

}  // namespace

QFont NoticeFont(const QString& family, double points) {
  QFont wanted(family);
  wanted.setPointSizeF(points);
  // QFontInfo reports the family actually matched. When it equals the requested name, ignoring
  // case, the requested font is installed and used as is.
  if (QFontInfo(wanted).family().compare(family, Qt::CaseInsensitive) == 0) return wanted;
  QFont sans;
  sans.setStyleHint(QFont::SansSerif);
  // The generic "sans-serif" name is resolved to the system's default sans family.
  sans.setFamilies({QStringLiteral("sans-serif")});
  QString sansFamily = QFontInfo(sans).family();
  QString style = HeaviestStyle(sansFamily);
  QFont heavy = QFontDatabase::font(sansFamily, style, 12);
  // The face is built at 12 points and then resized, so the caller's size applies.
  heavy.setPointSizeF(points);
  return heavy;
}

NoticeWindow::NoticeWindow(const Agent::NoticeLayout& layout, Agent::DesktopEvents& events)
    : QWidget(nullptr, NoticeWindowFlags), events_(events) {
  setObjectName(QStringLiteral("SuperSplash"));
  setWindowTitle(QStringLiteral("SuperSplash"));
  // Together with WindowDoesNotAcceptFocus, this keeps the focus where it was when the notice
  // appears.
  setAttribute(Qt::WA_ShowWithoutActivating);
  QPalette black = palette();
  black.setColor(QPalette::Window, Qt::black);
  setPalette(black);
  // Without auto-fill, the black Window colour of the palette would not be painted.
  setAutoFillBackground(true);
  QRect frame = PixelBox(layout.left, layout.top, layout.outerWidth, layout.outerHeight);
  setFixedSize(frame.size());
  // Adding the primary screen's top-left keeps the notice on that screen even when it does not
  // start at the desktop's origin.
  move(QGuiApplication::primaryScreen()->geometry().topLeft() + frame.topLeft());
  // Only the message wraps, and it is kept in message_ so that SetText can replace its text later.
  message_ = AddLabel(layout.message, true);
  message_->setObjectName(QStringLiteral("Message"));
  AddLabel(layout.title, false)->setObjectName(QStringLiteral("Label1"));
  AddPicture(layout);
  superTimer_.setObjectName(QStringLiteral("SuperTimer"));
  // Default timers may fire a few percent early; a notice must last as long as it says.
  superTimer_.setTimerType(Qt::PreciseTimer);
  connect(&superTimer_, &QTimer::timeout, this, [this] {
    if (!eventsStopped_) events_.NoticeTimerTicked();
  });
}

QLabel* NoticeWindow::AddLabel(const Agent::LabelLayout& layout, bool wraps) {
  auto* label = new QLabel(this);
  // Notices are plain text: "<b>x</b>" from a databank shows as written.
  label->setTextFormat(Qt::PlainText);
  label->setText(ToQString(layout.text));
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText,
                   QColor(layout.colour.red, layout.colour.green, layout.colour.blue));
  label->setPalette(palette);
  label->setFont(NoticeFont(ToQString(layout.fontName), layout.fontPoints));
  label->setWordWrap(wraps);
  label->setAlignment(layout.centred ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignTop);
  label->setGeometry(PixelBox(layout.left, layout.top, layout.width, layout.height));
  // The label keeps its position but takes the size its text asks for instead of the layout's
  // width and height.
  if (layout.sizedToText) label->adjustSize();
  return label;
}

void NoticeWindow::AddPicture(const Agent::NoticeLayout& layout) {
  auto* picture = new QLabel(this);
  picture->setObjectName(QStringLiteral("Image1"));
  QRect box =
      PixelBox(layout.pictureLeft, layout.pictureTop, layout.pictureWidth, layout.pictureHeight);
  picture->setGeometry(box);
  // Scaled to fit the box with its aspect ratio kept, so one side may come out shorter than the
  // box.
  picture->setPixmap(
      DrawProgramPicture(164).scaled(box.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void NoticeWindow::StopEvents() {
  eventsStopped_ = true;
  superTimer_.stop();
}

void NoticeWindow::SetText(const QString& text) {
  message_->setText(text);
}

// A zero or negative interval stops the timer. Otherwise start begins a fresh interval from now,
// even if the timer was already running.
void NoticeWindow::SetTimerInterval(int milliseconds) {
  if (milliseconds <= 0) {
    superTimer_.stop();
    return;
  }
  superTimer_.start(milliseconds);
}

// The labels and the picture let mouse presses through to the window; childAt tells them apart
// from the background, which alone counts as a click on the window.
void NoticeWindow::mousePressEvent(QMouseEvent* event) {
  // Only a left press on the background arms a click; pressing on a child disarms it.
  pressedOnBackground_ =
      event->button() == Qt::LeftButton && childAt(event->position().toPoint()) == nullptr;
}

void NoticeWindow::mouseReleaseEvent(QMouseEvent* event) {
  // childAt also returns null for points outside the window, so the release must be inside rect()
  // as well.
  bool onBackground = childAt(event->position().toPoint()) == nullptr &&
                      rect().contains(event->position().toPoint());
  bool clicked = pressedOnBackground_ && onBackground && event->button() == Qt::LeftButton;
  // Cleared on every release, so each click needs its own press.
  pressedOnBackground_ = false;
  if (clicked && !eventsStopped_) events_.NoticeBackgroundClicked();
}

void NoticeWindow::paintEvent(QPaintEvent* event) {
  QWidget::paintEvent(event);
  QPainter painter(this);
  painter.setPen(BorderColour);
  // With a one-pixel pen, drawRect covers one pixel beyond the rectangle's right and bottom edges.
  // Shrinking it by one keeps the border on the outermost pixels; a 200×100 window gets a border
  // from (0,0) to (199,99).
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

}  // namespace qtdesktop
