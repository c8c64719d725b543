#pragma once
// The LED picture strip: 24 x 52 pixels, 2 columns of 12 (out, lit) by 4 rows
// of 13 (red, green, yellow, disabled). Each cell is a round lamp in a grey,
// black, silver and white bezel on a teal background, the strip's transparent
// colour. The strip is drawn here, pixel by pixel, in fixed colours; a lamp
// that is out shows its colour at half strength.

#include <QColor>
#include <QImage>

namespace tovalin {

inline constexpr int kLedCellWidth = 12;
inline constexpr int kLedCellHeight = 13;
inline constexpr int kLedColumns = 2;
inline constexpr int kLedRows = 4;
// The row whose lamps have a teal inside: a disabled LED is an empty ring.
inline constexpr int kLedDisabledRow = 3;

inline const QColor kLedTeal(0, 128, 128);

// Builds the strip. Its bottom-left pixel is teal.
QImage MakeLedPictureStrip();

// The colour of a lamp's inside: row 0 to 2, out (lit false) or lit.
QColor LedLampColor(int row, bool lit);

}  // namespace tovalin
