#include "widgets/led_picture_strip.h"

#include <QPainter>

namespace tovalin {

namespace {

const QColor kGrey(128, 128, 128);
const QColor kSilver(192, 192, 192);
const QColor kBlack(0, 0, 0);
const QColor kWhite(255, 255, 255);

// Squared distances, in quarter pixels, from the lamp's centre at (6, 6.5) to
// the centre of pixel (x, y): both doubled so that everything stays integral.
int DistanceSquared4(int x, int y) {
  const int dx = 2 * x + 1 - 12;
  const int dy = 2 * y + 1 - 13;
  return dx * dx + dy * dy;
}

// One cell: the outer bezel (grey above left, white below right), the inner
// bezel (black above left, silver below right), the inside and, for a lamp
// with a colour, a small white highlight above left of the middle.
void DrawCell(QImage& strip, int column, int row) {
  const bool lit = column == 1;
  const QColor inside = row == kLedDisabledRow ? kLedTeal : LedLampColor(row, lit);
  const int left = column * kLedCellWidth;
  const int top = row * kLedCellHeight;
  for (int y = 0; y < kLedCellHeight; ++y) {
    for (int x = 0; x < kLedCellWidth; ++x) {
      const int d = DistanceSquared4(x, y);
      const bool upper_left = (2 * x + 1 - 12) + (2 * y + 1 - 13) < 0;
      QColor c = kLedTeal;
      if (d <= 7 * 7) {
        c = inside;
      } else if (d <= 9 * 9) {
        c = upper_left ? kBlack : kSilver;
      } else if (d <= 11 * 11) {
        c = upper_left ? kGrey : kWhite;
      }
      strip.setPixel(left + x, top + y, c.rgb());
    }
  }
  if (row != kLedDisabledRow) {
    strip.setPixel(left + 4, top + 4, kWhite.rgb());
    strip.setPixel(left + 5, top + 4, kWhite.rgb());
    strip.setPixel(left + 4, top + 5, kWhite.rgb());
  }
}

}  // namespace

QColor LedLampColor(int row, bool lit) {
  const int on = lit ? 255 : 128;
  switch (row) {
    case 0:
      return QColor(on, 0, 0);
    case 1:
      return QColor(0, on, 0);
    case 2:
      return QColor(on, on, 0);
    default:
      return kLedTeal;
  }
}

QImage MakeLedPictureStrip() {
  QImage strip(kLedColumns * kLedCellWidth, kLedRows * kLedCellHeight, QImage::Format_RGB32);
  strip.fill(kLedTeal);
  for (int row = 0; row < kLedRows; ++row) {
    for (int column = 0; column < kLedColumns; ++column) {
      DrawCell(strip, column, row);
    }
  }
  return strip;
}

}  // namespace tovalin
