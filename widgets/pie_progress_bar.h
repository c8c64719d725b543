#pragma once
// TPieProgressBar: a value between Min and Max shown as a filled bar inside a
// 3-D frame, with the value written on it. TPieCustomProgressBar holds the
// state and draws; TPieProgressBar is the control the window places.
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

class TPieCustomProgressBar : public QWidget {
  Q_OBJECT
 public:
  enum TFrameStyle { fsNone, fsLowered, fsRaised };
  Q_ENUM(TFrameStyle)

 private:
  Q_PROPERTY(QColor BackColor READ BackColor WRITE SetBackColor)
  Q_PROPERTY(QColor BarColor READ BarColor WRITE SetBarColor)
  Q_PROPERTY(bool Smooth READ Smooth WRITE SetSmooth)
  Q_PROPERTY(int BevelWidth READ BevelWidth WRITE SetBevelWidth)
  Q_PROPERTY(QColor BorderColor READ BorderColor WRITE SetBorderColor)
  Q_PROPERTY(TFrameStyle BorderInner READ BorderInner WRITE SetBorderInner)
  Q_PROPERTY(TFrameStyle BorderOuter READ BorderOuter WRITE SetBorderOuter)
  Q_PROPERTY(int BorderWidth READ BorderWidth WRITE SetBorderWidth)
  Q_PROPERTY(int Decimals READ Decimals WRITE SetDecimals)
  Q_PROPERTY(double Max READ Max WRITE SetMax)
  Q_PROPERTY(double Min READ Min WRITE SetMin)
  Q_PROPERTY(int NumSegments READ NumSegments WRITE SetNumSegments)
  Q_PROPERTY(int Orientation READ Orientation WRITE SetOrientation)
  Q_PROPERTY(double Position READ Position WRITE SetPosition)
  Q_PROPERTY(bool ShowText READ ShowText WRITE SetShowText)
  Q_PROPERTY(QString TextUnit READ TextUnit WRITE SetTextUnit)
  Q_PROPERTY(double Step READ Step WRITE SetStep)

 public:
  explicit TPieCustomProgressBar(QWidget* parent = nullptr);

  QColor BackColor() const { return back_color_; }
  void SetBackColor(const QColor& color);
  QColor BarColor() const { return bar_color_; }
  void SetBarColor(const QColor& color);
  bool Smooth() const { return smooth_; }
  void SetSmooth(bool smooth);
  int BevelWidth() const { return bevel_width_; }
  void SetBevelWidth(int width);
  QColor BorderColor() const { return border_color_; }
  void SetBorderColor(const QColor& color);
  TFrameStyle BorderInner() const { return border_inner_; }
  void SetBorderInner(TFrameStyle style);
  TFrameStyle BorderOuter() const { return border_outer_; }
  void SetBorderOuter(TFrameStyle style);
  int BorderWidth() const { return border_width_; }
  void SetBorderWidth(int width);
  int Decimals() const { return decimals_; }
  void SetDecimals(int decimals);
  double Max() const { return max_; }
  void SetMax(double max);
  double Min() const { return min_; }
  // Also reports OnChange with the current position.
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
  double Step() const { return step_; }
  void SetStep(double step);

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
  void OnChange(QObject* sender, double position);
  void OnClick(QObject* sender);
  void OnDblClick(QObject* sender);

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
  int bevel_width_ = 1;
  QColor border_color_;
  TFrameStyle border_inner_ = fsNone;
  TFrameStyle border_outer_ = fsLowered;
  int border_width_ = 0;
  int decimals_ = 2;
  double max_ = 100;
  double min_ = 0;
  int num_segments_ = 20;
  int orientation_ = 0;
  double position_ = 0;
  bool show_text_ = true;
  QString text_unit_ = QStringLiteral("%");
  double step_ = 1;
  bool pressed_ = false;
};

class TPieProgressBar : public TPieCustomProgressBar {
  Q_OBJECT
 public:
  explicit TPieProgressBar(QWidget* parent = nullptr) : TPieCustomProgressBar(parent) {}
};

using TFrameStyle = TPieCustomProgressBar::TFrameStyle;
inline constexpr TFrameStyle fsNone = TPieCustomProgressBar::fsNone;
inline constexpr TFrameStyle fsLowered = TPieCustomProgressBar::fsLowered;
inline constexpr TFrameStyle fsRaised = TPieCustomProgressBar::fsRaised;

}  // namespace tovalin
