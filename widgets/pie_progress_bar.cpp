/*
 * Draws a percentage bar inside optional 3-D frames and turns left clicks into signals. Each paint
 * fills the widget with the window colour, then peels rings off the outer frame, BorderWidth plain
 * rings and the inner frame. It hands what is left to the continuous or segmented painter, and
 * both read the fill from Percent and the words from Text. Setters act only on changed values;
 * Position, Min and Max repaint at once and the rest schedule a repaint. Mouse handlers pass
 * events in the rightmost strip to the parent and pair a left press with a left release to raise
 * Clicked.
 */
#include "widgets/pie_progress_bar.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <algorithm>
#include <cmath>

namespace tovalin {

namespace {

// Pixels at the right edge whose mouse events go to the parent.
constexpr int kParentHitWidth = 12;
// FormatValue clamps Decimals to 0 through this many digits, so a larger setting prints 15.
constexpr int kMaxDecimals = 15;

// Returns true only when value differs from field, so each setter skips the repaint for an
// unchanged value.
template <typename T>
bool Assign(T& field, const T& value) {
  if (field == value) {
    return false;
  }
  field = value;
  return true;
}

// A rectangle as left, top, right, bottom, right and bottom excluded.
struct Box {
  int l;
  int t;
  int r;
  int b;
  // A box with no width or no height is empty, and ToRect then gives a zero-size rectangle at its
  // top-left corner.
  bool Empty() const { return r <= l || b <= t; }
  QRect ToRect() const { return Empty() ? QRect(l, t, 0, 0) : QRect(l, t, r - l, b - t); }
};

// One ring of a frame: left and top lines in the first colour, right and
// bottom lines (at right - 1 and bottom - 1) in the second; then the box
// shrinks by one pixel on every side.
void DrawRing(QPainter& painter, Box& box, const QColor& top_left, const QColor& bottom_right) {
  // Example: box (0, 0, 10, 5) gets its left line at x 0 for rows 0 to 3, its top line on x 0 to 8
  // and its right line at x 9 for rows 0 to 3. The bottom line at y 4 spans x 0 to 9, so both far
  // corners take the second colour.
  if (!box.Empty()) {
    const int right = box.r - 1;
    const int bottom = box.b - 1;
    painter.fillRect(box.l, box.t, 1, bottom - box.t, top_left);
    painter.fillRect(box.l, box.t, right - box.l, 1, top_left);
    painter.fillRect(right, box.t, 1, bottom - box.t, bottom_right);
    painter.fillRect(box.l, bottom, right - box.l + 1, 1, bottom_right);
  }
  // The box shrinks even when nothing was drawn, matching BarRect, which counts one pixel per
  // ring.
  box = Box{box.l + 1, box.t + 1, box.r - 1, box.b - 1};
}

void DrawFrame(QPainter& painter, Box& box, PieProgressBar::FrameStyle style,
               const QPalette& palette) {
  const QColor shadow = palette.color(QPalette::Dark);
  const QColor highlight = palette.color(QPalette::Light);
  const QColor text = palette.color(QPalette::ButtonText);
  const QColor face = palette.color(QPalette::Button);
  switch (style) {
    // Lowered draws dark over light outside, then button text over button face inside; raised uses
    // face and text outside, then light and dark inside.
    case PieProgressBar::kLowered:
      DrawRing(painter, box, shadow, highlight);
      DrawRing(painter, box, text, face);
      break;
    case PieProgressBar::kRaised:
      DrawRing(painter, box, face, text);
      DrawRing(painter, box, highlight, shadow);
      break;
    case PieProgressBar::kNoFrame:
      break;
  }
}

int FrameRings(PieProgressBar::FrameStyle style) {
  // Both real styles draw two one-pixel rings in DrawFrame, so each takes two pixels per side.
  return style == PieProgressBar::kNoFrame ? 0 : 2;
}

// The length n of the filled part of a bar len pixels long at p per cent,
// rounded to the nearest pixel, halves to even.
int FilledLength(double p, int len) {
  // Example: len 5 at 50% gives 2.5, which rounds to 2, and at 70% gives 3.5, which rounds to 4.
  // NaN and negative results fail the v > 0 test and give 0.
  if (p >= 100) {
    return len;
  }
  const double v = p * len / 100;
  if (!(v > 0)) {
    return 0;
  }
  if (v >= len) {
    return len;
  }
  return static_cast<int>(std::nearbyint(v));
}

}  // namespace

PieProgressBar::PieProgressBar(QWidget* parent) : QWidget(parent) {
  // Read once from the palette at construction; later palette changes leave these two colours as
  // they are.
  bar_color_ = palette().color(QPalette::Highlight);
  border_color_ = palette().color(QPalette::Button);
  // paintEvent covers every pixel itself, starting with the window-colour fill.
  setAttribute(Qt::WA_OpaquePaintEvent);
  resize(200, 24);
}

void PieProgressBar::SetBackColor(const QColor& color) {
  if (Assign(back_color_, color)) update();
}
void PieProgressBar::SetBarColor(const QColor& color) {
  if (Assign(bar_color_, color)) update();
}
void PieProgressBar::SetSmooth(bool smooth) {
  if (Assign(smooth_, smooth)) update();
}
void PieProgressBar::SetBorderColor(const QColor& color) {
  if (Assign(border_color_, color)) update();
}
void PieProgressBar::SetBorderInner(FrameStyle style) {
  if (Assign(border_inner_, style)) update();
}
void PieProgressBar::SetBorderOuter(FrameStyle style) {
  if (Assign(border_outer_, style)) update();
}
void PieProgressBar::SetBorderWidth(int width) {
  if (Assign(border_width_, width)) update();
}
void PieProgressBar::SetDecimals(int decimals) {
  if (Assign(decimals_, decimals)) update();
}
void PieProgressBar::SetMax(double max) {
  if (Assign(max_, max)) repaint();
}
void PieProgressBar::SetMin(double min) {
  if (Assign(min_, min)) {
    repaint();
    // Only SetMin reports Changed; SetMax and SetPosition repaint without a signal.
    emit Changed(this, position_);
  }
}
void PieProgressBar::SetNumSegments(int count) {
  if (Assign(num_segments_, count)) update();
}
void PieProgressBar::SetOrientation(int orientation) {
  // Any value other than 1 is stored as 0.
  if (Assign(orientation_, orientation == 1 ? 1 : 0)) update();
}
void PieProgressBar::SetPosition(double position) {
  if (Assign(position_, position)) repaint();
}
void PieProgressBar::SetShowText(bool show) {
  if (Assign(show_text_, show)) update();
}
void PieProgressBar::SetTextUnit(const QString& unit) {
  if (Assign(text_unit_, unit)) update();
}

QString PieProgressBar::FormatValue(double value, int decimals, const QString& unit) {
  const int digits = std::clamp(decimals, 0, kMaxDecimals);
  const double scale = std::pow(10.0, digits);
  const double scaled = value * scale;
  // Below 2^53 every whole number is exact, so rounding the scaled value
  // decides halves the same way for every printable value.
  if (std::isfinite(scaled) && std::fabs(scaled) < 9007199254740992.0) {
    // Example: 0.125 with 2 decimals scales to 12.5, rounds to 13 and prints "0.13 %" when the
    // unit is "%".
    double rounded = std::round(scaled);
    // Example: -0.004 with 2 decimals rounds to -0, which would otherwise print as "-0.00".
    if (rounded == 0) {
      rounded = 0;  // no "-0"
    }
    // Values outside the exact range skip this step and keep QString::number's own rounding.
    value = rounded / scale;
  }
  return QString::number(value, 'f', digits) + QLatin1Char(' ') + unit;
}

QString PieProgressBar::Text() const {
  return show_text_ ? FormatValue(position_, decimals_, text_unit_) : QString();
}

double PieProgressBar::Percent() const {
  const double range = max_ - min_;
  double p = 0;
  if (range == 0) {
    // Example: with Min and Max both 0, Position 0 gives 100 and Position -1 gives 0.
    p = position_ >= max_ ? 100 : 0;
  } else {
    p = (position_ - min_) / range * 100;
  }
  // A NaN, for instance from infinite inputs, becomes 0 so the painters get a number.
  return std::isnan(p) ? 0 : p;
}

QRect PieProgressBar::BarRect() const {
  // Negative border widths count as 0, as in paintEvent, whose loop then does not run. With the
  // defaults, a lowered outer frame gives 2 and a 200 x 24 control leaves (2, 2, 196, 20).
  const int rings =
      FrameRings(border_outer_) + std::max(border_width_, 0) + FrameRings(border_inner_);
  return Box{rings, rings, width() - rings, height() - rings}.ToRect();
}

bool PieProgressBar::HitTest(const QPoint& pos) const {
  // Points in the rightmost kParentHitWidth pixels fail here; the handlers ignore such events so
  // Qt hands them to the parent.
  return rect().contains(pos) && pos.x() < width() - kParentHitWidth;
}

void PieProgressBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setFont(font());
  Box box{0, 0, width(), height()};
  // A parent's background shows wherever the frames leave nothing to draw.
  painter.fillRect(rect(), palette().color(QPalette::Window));
  DrawFrame(painter, box, border_outer_, palette());
  for (int i = 0; i < border_width_; ++i) {
    DrawRing(painter, box, border_color_, border_color_);
  }
  DrawFrame(painter, box, border_inner_, palette());
  // A control too small for its frames gets no bar, only the frames.
  if (box.Empty()) {
    return;
  }
  const QString text = Text();
  if (smooth_) {
    PaintSegmented(painter, box.ToRect(), text);
  } else {
    PaintContinuous(painter, box.ToRect(), text);
  }
}

void PieProgressBar::PaintContinuous(QPainter& painter, const QRect& r, const QString& text) {
  const int left = r.left();
  const int top = r.top();
  const int right = r.left() + r.width();
  const int bottom = r.top() + r.height();
  const double p = Percent();
  QRect filled = r;
  QRect rest;
  // At 100% or more the whole rectangle is filled and rest stays empty.
  if (p < 100) {
    if (orientation_ == 1) {
      const int n = FilledLength(p, r.height());
      filled = QRect(left, bottom - n, r.width(), n);
      rest = QRect(left, top, r.width(), r.height() - n);
    } else {
      // Example: a width of 196 at 50% fills 98 pixels and leaves 98 for the rest.
      const int n = FilledLength(p, r.width());
      filled = QRect(left, top, n, r.height());
      rest = QRect(left + n, top, r.width() - n, r.height());
    }
  }
  const QFontMetrics metrics = painter.fontMetrics();
  const int text_x = right / 2 - metrics.horizontalAdvance(text) / 2;
  const int text_top = top + (bottom - top - metrics.height()) / 2;
  const QPoint base_line(text_x, text_top + metrics.ascent());

  // The text is drawn once per part, clipped to it and in the other part's fill colour, so it
  // changes colour exactly at the end of the bar.
  const auto draw_part = [&](const QRect& part, const QColor& fill, const QColor& ink) {
    if (part.isEmpty()) {
      return;
    }
    painter.fillRect(part, fill);
    if (!text.isEmpty()) {
      painter.save();
      painter.setClipRect(part);
      painter.setPen(ink);
      painter.drawText(base_line, text);
      painter.restore();
    }
  };
  draw_part(filled, bar_color_, back_color_);
  draw_part(rest, back_color_, bar_color_);
}

void PieProgressBar::PaintSegmented(QPainter& painter, const QRect& r, const QString& text) {
  const bool vertical = orientation_ == 1;
  const int len = vertical ? r.height() : r.width();
  int count = num_segments_;
  int seg = count > 0 ? len / count : 0;
  // Example: a bar 60 pixels long asking for 20 blocks gets 10 blocks of 6 pixels.
  if (len <= 80 && count > 10) {
    count = 10;
    seg = len / count;
  }
  if (seg <= 0) {
    // Less than one pixel per block: the value is still shown, as one bar.
    num_segments_ = count;
    PaintContinuous(painter, r, text);
    return;
  }
  // Example: len 196 with 20 blocks gives seg 9 and 16 spare pixels. One more block fits, so 21
  // blocks cover 189 pixels, with margin 3 at the start and 4 at the end.
  const int extra = (len - count * seg) / seg;
  if (extra > 0) {
    count += extra;
  }
  // The count actually drawn is written back, so NumSegments reports it after a paint.
  num_segments_ = count;
  const int margin = (len - count * seg) / 2;
  const int blocks_end = margin + count * seg;

  // Everything outside the blocks: both margins.
  if (vertical) {
    painter.fillRect(QRect(r.left(), r.top(), r.width(), margin), back_color_);
    painter.fillRect(QRect(r.left(), r.top() + blocks_end, r.width(), len - blocks_end),
                     back_color_);
  } else {
    painter.fillRect(QRect(r.left(), r.top(), margin, r.height()), back_color_);
    painter.fillRect(QRect(r.left() + blocks_end, r.top(), len - blocks_end, r.height()),
                     back_color_);
  }

  // Only whole blocks are filled: 21 blocks at 50% want 10.5, so 10 are filled.
  const double wanted = count * Percent() / 100;
  const int filled = wanted >= count ? count : (wanted > 0 ? static_cast<int>(wanted) : 0);
  for (int i = 0; i < count; ++i) {
    // Vertical blocks are counted from the bottom, so block 0 sits lowest.
    const QRect block =
        vertical ? QRect(r.left(), r.top() + margin + (count - i - 1) * seg, r.width(), seg)
                 : QRect(r.left() + margin + i * seg, r.top(), seg, r.height());
    // Each block's outer pixel stays in the back colour, which leaves a gap between neighbours.
    painter.fillRect(block, back_color_);
    const QRect inside = block.adjusted(1, 1, -1, -1);
    if (!inside.isEmpty()) {
      painter.fillRect(inside, i < filled ? bar_color_ : back_color_);
    }
  }

  if (!text.isEmpty()) {
    const QFontMetrics metrics = painter.fontMetrics();
    const int x = r.width() / 2 - metrics.horizontalAdvance(text) / 2;
    const int base = r.top() + (r.height() + metrics.height()) / 2;
    // Segmented mode writes the text once in WindowText over the blocks, not in two colours.
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(QPoint(x, base), text);
  }
}

void PieProgressBar::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Orientation follows the shape after every resize, replacing any value set earlier.
  SetOrientation(width() < height() ? 1 : 0);
}

void PieProgressBar::mousePressEvent(QMouseEvent* event) {
  if (!HitTest(event->position().toPoint())) {
    event->ignore();
    return;
  }
  // A press with another button clears the flag, so only a left press followed by a left release
  // raises Clicked.
  pressed_ = event->button() == Qt::LeftButton;
}

void PieProgressBar::mouseReleaseEvent(QMouseEvent* event) {
  const bool was_pressed = pressed_;
  // Cleared before the hit test, so a release in the parent's strip still ends the press.
  pressed_ = false;
  if (!HitTest(event->position().toPoint())) {
    event->ignore();
    return;
  }
  if (was_pressed && event->button() == Qt::LeftButton) {
    emit Clicked(this);
  }
}

void PieProgressBar::mouseDoubleClickEvent(QMouseEvent* event) {
  if (!HitTest(event->position().toPoint())) {
    event->ignore();
    return;
  }
  if (event->button() == Qt::LeftButton) {
    emit DoubleClicked(this);
  }
}

void PieProgressBar::mouseMoveEvent(QMouseEvent* event) {
  if (!HitTest(event->position().toPoint())) {
    // Moves inside the control are kept here; moves in the strip go on to the parent.
    event->ignore();
  }
}

}  // namespace tovalin
