#pragma once
// Column fitting for the result grid: the text-measuring function the window
// injects (its font's metrics) and the per-column record of the widest text,
// which lets a fit after every added row cost O(1) instead of a pass over all
// rows.

#include <functional>
#include <string_view>

namespace tovalin {

// Pixel width of a text drawn on one line; a carriage return inside the text
// does not split it.
using MeasureText = std::function<int(std::string_view)>;

// A measure that gives every byte the same width (tests, the command-line tool).
MeasureText FixedWidthMeasure(int pixels_per_char);

// The widest text of one column: its width and how many cells have exactly
// that width. Adding a text is O(1); removing one of the widest texts may make
// the record stale, and the owner then measures the column again.
class WidestText {
 public:
  void Add(int width);
  // A text of this width left the column (its cell was emptied or rewritten).
  void Remove(int width);
  void Invalidate() { valid_ = false; }
  // Replaces the record after a full measurement.
  void Set(int width, int count);

  bool Valid() const { return valid_; }
  int Width() const { return width_; }

 private:
  int width_ = 0;
  int count_ = 0;
  bool valid_ = false;
};

}  // namespace tovalin
