#pragma once
// Helpers shared by the widget tests: counting paint events and reading the
// pixels of a rendered widget.

#include <QColor>
#include <QEvent>
#include <QImage>
#include <QObject>
#include <QWidget>

namespace tovalin::test {

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget* widget) : QObject(widget) { widget->installEventFilter(this); }
  int count() const { return count_; }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      ++count_;
    }
    return false;
  }

 private:
  int count_ = 0;
};

// The widget as it draws itself, one pixel per logical pixel.
inline QImage Render(QWidget* widget) {
  return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

inline QColor At(const QImage& image, int x, int y) { return QColor(image.pixel(x, y)); }

// The pixels of one row from x0 (included) to x1 (excluded) that have colour c.
inline int CountInRow(const QImage& image, int y, int x0, int x1, const QColor& c) {
  int n = 0;
  for (int x = x0; x < x1; ++x) n += image.pixel(x, y) == c.rgb() ? 1 : 0;
  return n;
}

inline int CountInColumn(const QImage& image, int x, int y0, int y1, const QColor& c) {
  int n = 0;
  for (int y = y0; y < y1; ++y) n += image.pixel(x, y) == c.rgb() ? 1 : 0;
  return n;
}

}  // namespace tovalin::test
