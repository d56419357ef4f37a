/*
 * Paints the agent's picture with QPainter onto a transparent square pixmap: a shaded disc, then
 * the mast, then the wave arcs, each layer drawn over the one before. Every coordinate is a
 * fraction of the side length, so each size has the same shape. ProgramIcon paints it once per
 * listed size so desktops get a drawn match instead of one scaled image.
 */
#include "agent/qt/ProgramPicture.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace qtdesktop {

namespace {

const QColor BrightGreen(0, 255, 0);
const QColor KeloGreen(0, 192, 0);

void DrawDisc(QPainter& painter, double size) {
  // The light spot sits up and left of the middle, shading the disc towards its lower right.
  QRadialGradient shade(size * 0.35, size * 0.3, size * 0.75);
  shade.setColorAt(0, QColor(30, 70, 30));
  shade.setColorAt(1, QColor(5, 20, 5));
  painter.setBrush(shade);
  painter.setPen(QPen(KeloGreen, size / 32));
  // The inset equals the pen width, so the outline, which straddles the ellipse's edge, stays
  // inside the pixmap.
  double inset = size / 32;
  painter.drawEllipse(QRectF(inset, inset, size - 2 * inset, size - 2 * inset));
}

// A mast with a foot, standing in the lower half of the disc.
void DrawMast(QPainter& painter, double size) {
  painter.setPen(QPen(BrightGreen, size / 14, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.setBrush(Qt::NoBrush);
  QPointF top(size / 2, size * 0.42);
  painter.drawLine(top, QPointF(size * 0.34, size * 0.8));
  painter.drawLine(top, QPointF(size * 0.66, size * 0.8));
  painter.drawLine(QPointF(size * 0.4, size * 0.64), QPointF(size * 0.6, size * 0.64));
  painter.setBrush(BrightGreen);
  painter.drawEllipse(top, size / 18, size / 18);
}

// Arcs spreading from the mast's tip, the facts it sends out.
void DrawWaves(QPainter& painter, double size) {
  painter.setBrush(Qt::NoBrush);
  QPointF tip(size / 2, size * 0.42);
  for (int ring = 1; ring <= 2; ++ring) {
    // Radii of 0.2 and 0.3 of the side, both centred on the mast's tip.
    double radius = size * (0.1 + 0.1 * ring);
    painter.setPen(
        QPen(ring == 1 ? BrightGreen : KeloGreen, size / 20, Qt::SolidLine, Qt::RoundCap));
    QRectF box(tip.x() - radius, tip.y() - radius, 2 * radius, 2 * radius);
    // Qt measures arc angles in sixteenths of a degree, counter-clockwise from three o'clock, so
    // this spans 30 to 150 degrees above the tip.
    painter.drawArc(box, 30 * 16, 120 * 16);
  }
}

}  // namespace

QPixmap DrawProgramPicture(int size) {
  QPixmap picture(size, size);
  // The fill is needed because a new QPixmap's contents are undefined, and the corners outside the
  // disc must show through.
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  DrawDisc(painter, size);
  DrawMast(painter, size);
  DrawWaves(painter, size);
  return picture;
}

QIcon ProgramIcon() {
  QIcon icon;
  for (int size : {16, 22, 24, 32, 48, 64, 128}) icon.addPixmap(DrawProgramPicture(size));
  return icon;
}

}  // namespace qtdesktop
