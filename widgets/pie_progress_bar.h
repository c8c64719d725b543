#pragma once
// PieProgressBar: a value between Min and Max shown as a filled bar inside a
// 3-D frame, with the value written on it.
//
// Continuous mode (Smooth false) fills one bar, left to right or, when the
// control is taller than wide, bottom to top; the text changes colour where it
// crosses the end of the bar. Segmented mode (Smooth true) draws a row of
// blocks. Position, Min and Max repaint at once, so that a bar advanced inside
// a long loop shows every step; the other properties ask for a later repaint.

#include <QColor>
#include <QRect>
#include <QString>
#include <QWidget>

namespace tovalin {

class PieProgressBar : public QWidget {
  Q_OBJECT
 public:
  enum FrameStyle { kNoFrame, kLowered, kRaised };
  Q_ENUM(FrameStyle)

 private:
  Q_PROPERTY(QColor BackColor READ BackColor WRITE SetBackColor)
  Q_PROPERTY(QColor BarColor READ BarColor WRITE SetBarColor)
  Q_PROPERTY(bool Smooth READ Smooth WRITE SetSmooth)
  Q_PROPERTY(QColor BorderColor READ BorderColor WRITE SetBorderColor)
  Q_PROPERTY(FrameStyle BorderInner READ BorderInner WRITE SetBorderInner)
  Q_PROPERTY(FrameStyle BorderOuter READ BorderOuter WRITE SetBorderOuter)
  Q_PROPERTY(int BorderWidth READ BorderWidth WRITE SetBorderWidth)
  Q_PROPERTY(int Decimals READ Decimals WRITE SetDecimals)
  Q_PROPERTY(double Max READ Max WRITE SetMax)
  Q_PROPERTY(double Min READ Min WRITE SetMin)
  Q_PROPERTY(int NumSegments READ NumSegments WRITE SetNumSegments)
  Q_PROPERTY(int Orientation READ Orientation WRITE SetOrientation)
  Q_PROPERTY(double Position READ Position WRITE SetPosition)
  Q_PROPERTY(bool ShowText READ ShowText WRITE SetShowText)
  Q_PROPERTY(QString TextUnit READ TextUnit WRITE SetTextUnit)

 public:
  explicit PieProgressBar(QWidget* parent = nullptr);

  QColor BackColor() const { return back_color_; }
  void SetBackColor(const QColor& color);
  QColor BarColor() const { return bar_color_; }
  void SetBarColor(const QColor& color);
  bool Smooth() const { return smooth_; }
  void SetSmooth(bool smooth);
  QColor BorderColor() const { return border_color_; }
  void SetBorderColor(const QColor& color);
  FrameStyle BorderInner() const { return border_inner_; }
  void SetBorderInner(FrameStyle style);
  FrameStyle BorderOuter() const { return border_outer_; }
  void SetBorderOuter(FrameStyle style);
  int BorderWidth() const { return border_width_; }
  void SetBorderWidth(int width);
  int Decimals() const { return decimals_; }
  void SetDecimals(int decimals);
  double Max() const { return max_; }
  void SetMax(double max);
  double Min() const { return min_; }
  // Also reports Changed with the current position.
  void SetMin(double min);
  int NumSegments() const { return num_segments_; }
  void SetNumSegments(int count);
  // 0 fills from left to right, 1 from bottom to top. Set again by every
  // change of size: 1 when the control is narrower than high.
  int Orientation() const { return orientation_; }
  void SetOrientation(int orientation);
  double Position() const { return position_; }
  void SetPosition(double position);
  bool ShowText() const { return show_text_; }
  void SetShowText(bool show);
  QString TextUnit() const { return text_unit_; }
  void SetTextUnit(const QString& unit);

  // The text written on the bar: Position with Decimals digits after the
  // point, a blank and TextUnit ("45 %"); empty when ShowText is false.
  QString Text() const;
  // The fill in per cent, 0 to 100 and beyond: (Position - Min) / (Max - Min)
  // x 100. With Max equal to Min the bar is full when Position has reached Max
  // and empty otherwise.
  double Percent() const;
  // The client rectangle left for the bar once the frames are drawn.
  QRect BarRect() const;
  // False for points in the rightmost 12 pixels: mouse events there belong to
  // the parent (a status bar's size grip, for example).
  bool HitTest(const QPoint& pos) const;

  // Formats value with decimals digits after the point (0 to 15), halves
  // rounded away from zero, then a blank and unit.
  static QString FormatValue(double value, int decimals, const QString& unit);

 signals:
  void Changed(QObject* sender, double position);
  void Clicked(QObject* sender);
  void DoubleClicked(QObject* sender);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  void PaintContinuous(QPainter& painter, const QRect& r, const QString& text);
  void PaintSegmented(QPainter& painter, const QRect& r, const QString& text);

  QColor back_color_{255, 255, 255};
  QColor bar_color_;
  bool smooth_ = false;
  QColor border_color_;
  FrameStyle border_inner_ = kNoFrame;
  FrameStyle border_outer_ = kLowered;
  int border_width_ = 0;
  int decimals_ = 2;
  double max_ = 100;
  double min_ = 0;
  int num_segments_ = 20;
  int orientation_ = 0;
  double position_ = 0;
  bool show_text_ = true;
  QString text_unit_ = QStringLiteral("%");
  bool pressed_ = false;
};

}  // namespace tovalin
