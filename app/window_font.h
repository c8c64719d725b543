#pragma once
// The window's typeface: Verdana where it is installed, else a close
// sans-serif. Sizes are given in points at 96 dots per inch (8 pt = 11 px), so
// the window looks the same whatever the screen's resolution.

#include <QFont>

namespace tovalin {

QFont WindowFont(int points, bool bold = false);
// The family WindowFont uses.
QString WindowFontFamily();
// The font scaled by a factor, whether its size is set in points or in pixels.
QFont ScaledFont(QFont font, double factor);

}  // namespace tovalin
