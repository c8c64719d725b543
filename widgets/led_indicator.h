#pragma once
// LedIndicator: a small light-emitting diode, lit or out, red, green or
// yellow, always 12 x 13 pixels. It only displays; whoever wants it to blink
// switches Lit. All LEDs of the process share one picture strip held by
// SharedLedStrip, which exists exactly while at least one LED exists.

#include <QColor>
#include <QImage>
#include <QWidget>
#include <vector>

namespace tovalin {

class LedIndicator;

class SharedLedStrip {
 public:
  // The shared object, or nullptr while no LED exists.
  static SharedLedStrip* Instance();
  // How many times the strip has been made since the process started.
  static int LoadCount();

  // The strip's transparent colour: the colour of its bottom-left pixel.
  QRgb TransparentColor() const { return transparent_; }
  int LedCount() const { return static_cast<int>(leds_.size()); }

  // Cell (column, row) of the strip with every transparent pixel replaced by
  // background.
  QImage Cell(int column, int row, const QColor& background) const;

 private:
  friend class LedIndicator;
  SharedLedStrip();
  static void Attach(LedIndicator* led);
  static void Detach(LedIndicator* led);

  QImage strip_;
  QRgb transparent_;
  std::vector<LedIndicator*> leds_;
};

class LedIndicator : public QWidget {
  Q_OBJECT
 public:
  enum LampColor { kRed, kGreen, kYellow };
  Q_ENUM(LampColor)

 private:
  Q_PROPERTY(bool Lit READ Lit WRITE SetLit)
  Q_PROPERTY(LampColor Color READ Color WRITE SetColor)

 public:
  explicit LedIndicator(QWidget* parent = nullptr);
  ~LedIndicator() override;

  bool Lit() const { return lit_; }
  // A different value is stored, painted at once and reported through
  // StateChanged; the same value does nothing.
  void SetLit(bool lit);
  LampColor Color() const { return color_; }
  void SetColor(LampColor color);

  // The colour that shows through the strip's transparent pixels.
  QColor BackgroundColor() const;

  QSize sizeHint() const override;

 signals:
  void StateChanged(tovalin::LedIndicator* sender);
  void Clicked(tovalin::LedIndicator* sender);
  void DoubleClicked(tovalin::LedIndicator* sender);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  bool lit_ = false;
  LampColor color_ = kRed;
};

}  // namespace tovalin
