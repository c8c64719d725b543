#pragma once
// The window's typeface: Verdana where it is installed. Debian ships no
// Verdana; there the window uses DejaVu Sans (fonts-dejavu-core: the first
// choice of fontconfig's own font dependency, and scripts/deps.sh installs it
// for the tests), which grew out of Bitstream Vera, drawn to Verdana's
// proportions: wide letters and a large x-height, so the captions laid out for
// Verdana keep their room. Without either, the system's sans-serif font. Sizes
// are given in points at 96 dots per inch (8 pt = 11 px), so the window looks
// the same whatever the screen's resolution; a scale factor (QT_SCALE_FACTOR)
// scales it as a whole.

#include <QFont>

namespace tovalin {

QFont WindowFont(int points, bool bold = false);
// The family WindowFont uses.
QString WindowFontFamily();
// The font scaled by a factor, whether its size is set in points or in pixels.
QFont ScaledFont(QFont font, double factor);

}  // namespace tovalin
