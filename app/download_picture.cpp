/*
 * Draws two pictures in code with QPainter: a sketch of a browser page that lists services, with
 * the "Licenses" link circled and an arrow pointing at it, and a small glyph of a form under a
 * magnifying glass. Each function paints on its own fresh pixmap and returns it by value. Nothing
 * is shared between them except the size constants from the header.
 */
#include "app/download_picture.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

namespace tovalin {

QPixmap MakeDownloadPicture() {
  QPixmap picture(kDownloadPictureWidth, kDownloadPictureHeight);
  picture.fill(QColor(255, 255, 255));
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing, true);

  // Browser frame with its title strip.
  p.setPen(QColor(90, 90, 90));
  p.setBrush(QColor(236, 236, 236));
  p.drawRect(0, 0, kDownloadPictureWidth - 1, 18);
  p.setBrush(QColor(255, 255, 255));
  // The half-pixel coordinates put the one-pixel pen on pixel centres, so antialiased edges stay
  // sharp.
  p.drawRoundedRect(QRectF(40.5, 4.5, 190, 10), 3, 3);
  for (int i = 0; i < 3; ++i) {
    // Index 0 is red, 1 is yellow and 2 is green, with the dots centred at x 8.5, 18.5 and 28.5.
    p.setBrush(i == 0 ? QColor(220, 80, 60) : i == 1 ? QColor(230, 190, 60) : QColor(90, 180, 80));
    p.drawEllipse(QPointF(8.5 + i * 10, 9.5), 3, 3);
  }

  QFont small("DejaVu Sans");
  small.setPixelSize(9);
  p.setFont(small);
  p.setPen(QColor(60, 60, 60));
  p.drawText(QRect(44, 4, 186, 11), Qt::AlignVCenter, "/uls/index.htm?job=transaction");

  // Page heading.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(16, 50, 110));
  p.drawRect(0, 19, kDownloadPictureWidth, 20);
  // Copies the small font so the heading keeps its family and only becomes bold at 10 pixels.
  QFont heading = small;
  heading.setBold(true);
  heading.setPixelSize(10);
  p.setFont(heading);
  p.setPen(QColor(255, 255, 255));
  p.drawText(QRect(8, 19, 230, 20), Qt::AlignVCenter, "ULS Weekly Databases");

  // The service list: grey text lines with one "Amateur Radio Service" row.
  p.setFont(small);
  const int top = 48;
  for (int row = 0; row < 6; ++row) {
    // Rows 0 to 5 start at y 48, 65, 82, 99, 116 and 133, so the Amateur Radio row is at y 82.
    const int y = top + row * 17;
    if (row == 2) {
      p.setPen(QColor(0, 0, 0));
      p.drawText(QRect(8, y, 120, 14), Qt::AlignVCenter, "Amateur Radio Service");
      // The "Licenses" link, circled.
      QFont link = small;
      link.setUnderline(true);
      p.setFont(link);
      p.setPen(QColor(0, 0, 200));
      p.drawText(QRect(150, y, 60, 14), Qt::AlignCenter, "Licenses");
      p.setFont(small);
      p.setPen(QPen(QColor(220, 0, 0), 2));
      p.setBrush(Qt::NoBrush);
      // The ellipse spans x 146 to 214 around the 150 to 210 link box, and y 79 to 99 around its
      // text.
      p.drawEllipse(QRectF(146, y - 3, 68, 20));
      continue;
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 200, 200));
    // The bars get varied widths: rows 0, 1, 3, 4 and 5 are 90, 113, 119, 102 and 125 pixels.
    p.drawRect(8, y + 4, 90 + (row * 23) % 40, 6);
    p.setBrush(QColor(160, 170, 220));
    p.drawRect(158, y + 4, 44, 6);
  }

  // An arrow from the left margin pointing at the link.
  p.setPen(QPen(QColor(220, 0, 0), 2));
  QPainterPath arrow;
  arrow.moveTo(120, 150);
  // The arrow curves up from below the list and ends at (148, 90), just left of the circle's lower
  // edge.
  arrow.quadTo(135, 110, 148, 90);
  p.drawPath(arrow);
  p.drawLine(QPointF(148, 90), QPointF(141, 93));
  p.drawLine(QPointF(148, 90), QPointF(147, 98));

  p.setPen(QColor(90, 90, 90));
  p.setBrush(Qt::NoBrush);
  p.drawRect(0, 0, kDownloadPictureWidth - 1, kDownloadPictureHeight - 1);
  return picture;
}

QPixmap MakeAdvancedSearchGlyph() {
  QPixmap glyph(26, 16);
  // The transparent fill lets the glyph sit on whatever the button paints behind it.
  glyph.fill(Qt::transparent);
  QPainter p(&glyph);
  p.setRenderHint(QPainter::Antialiasing, true);
  // A small form with three lines of boxes.
  p.setPen(QColor(0, 0, 128));
  p.setBrush(QColor(255, 255, 206));
  p.drawRect(QRectF(1.5, 1.5, 14, 13));
  for (int i = 0; i < 3; ++i) p.drawLine(QPointF(4, 5 + i * 3.5), QPointF(13, 5 + i * 3.5));
  // The magnifying glass.
  p.setPen(QPen(QColor(0, 0, 128), 2));
  p.setBrush(QColor(200, 230, 255, 200));
  // The fill has alpha 200, so the form's lines show through the lens.
  p.drawEllipse(QPointF(17.5, 7), 4.5, 4.5);
  p.drawLine(QPointF(20.8, 10.3), QPointF(24.5, 14));
  return glyph;
}

}  // namespace tovalin
