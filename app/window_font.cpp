/*
 * Picks the window's font family once, and builds fonts whose pixel size comes from points at 96
 * dpi. A separate scaler resizes a font in whichever unit it was set.
 */
#include "app/window_font.h"

#include <QFontDatabase>
#include <QStringList>
#include <algorithm>

namespace tovalin {

QString WindowFontFamily() {
  // The static lambda runs only on the first call; later calls return the cached family.
  static const QString family = [] {
    const QStringList installed = QFontDatabase::families();
    for (const char* name : {"Verdana", "DejaVu Sans"})
      if (installed.contains(QString::fromLatin1(name), Qt::CaseInsensitive))
        return QString::fromLatin1(name);
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
  }();
  return family;
}

QFont WindowFont(int points, bool bold) {
  QFont font(WindowFontFamily());
  font.setStyleHint(QFont::SansSerif);
  // Adding 36, half of 72, rounds to the nearest pixel rather than down.
  font.setPixelSize((points * 96 + 36) / 72);  // 8 pt -> 11 px, 9 pt -> 12 px
  font.setBold(bold);
  return font;
}

QFont ScaledFont(QFont font, double factor) {
  if (font.pointSizeF() > 0) {
    font.setPointSizeF(font.pointSizeF() * factor);
  } else if (font.pixelSize() > 0) {
    // Pixel sizes round to nearest and stay at least 1: 11 px × 0.5 = 5.5 becomes 6.
    font.setPixelSize(std::max(1, static_cast<int>(font.pixelSize() * factor + 0.5)));
  }
  return font;
}

}  // namespace tovalin
