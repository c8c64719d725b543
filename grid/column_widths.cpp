#include "grid/column_widths.h"

#include <cstddef>

namespace tovalin {

MeasureText FixedWidthMeasure(int pixels_per_char) {
  return [pixels_per_char](std::string_view text) {
    return static_cast<int>(text.size()) * pixels_per_char;
  };
}

// Empty texts (width 0) are not counted: they never change the widest width.
void WidestText::Add(int width) {
  if (!valid_ || width <= 0) return;
  if (width > width_) {
    width_ = width;
    count_ = 1;
  } else if (width == width_) {
    ++count_;
  }
}

void WidestText::Remove(int width) {
  if (!valid_ || width <= 0 || width != width_) return;
  if (--count_ <= 0) valid_ = false;
}

void WidestText::Set(int width, int count) {
  width_ = width;
  count_ = count;
  valid_ = true;
}

}  // namespace tovalin
