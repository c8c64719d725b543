#pragma once
// TLED: a small light-emitting diode, lit or out, red, green or yellow, always
// 12 x 13 pixels. It only displays; whoever wants it to blink switches Lit.
// All LEDs of the process share one picture strip held by TLEDBitmap, which
// exists exactly while at least one LED exists.

#include <QColor>
#include <QImage>
#include <QWidget>
#include <vector>

namespace tovalin {

class TLED;

class TLEDBitmap {
 public:
  // The shared object, or nullptr while no LED exists.
  static TLEDBitmap* Instance();
  // How many times the strip has been made since the process started.
  static int LoadCount();

  const QImage& Pics() const { return pics_; }
  // The strip's transparent colour: the colour of its bottom-left pixel.
  QRgb TransparentColor() const { return transparent_; }
  int LedCount() const { return static_cast<int>(leds_.size()); }

  // Cell (column, row) of the strip with every transparent pixel replaced by
  // background.
  QImage Cell(int column, int row, const QColor& background) const;

 private:
  friend class TLED;
  TLEDBitmap();
  static void Attach(TLED* led);
  static void Detach(TLED* led);

  QImage pics_;
  QRgb transparent_;
  std::vector<TLED*> leds_;
};

class TLED : public QWidget {
  Q_OBJECT
 public:
  enum TLEDColor { lcRed, lcGreen, lcYellow };
  Q_ENUM(TLEDColor)

 private:
  Q_PROPERTY(bool Lit READ Lit WRITE SetLit)
  Q_PROPERTY(TLEDColor Color READ Color WRITE SetColor)

 public:
  explicit TLED(QWidget* parent = nullptr);
  ~TLED() override;

  bool Lit() const { return lit_; }
  // A different value is stored, painted at once and reported through
  // OnChangeState; the same value does nothing.
  void SetLit(bool lit);
  TLEDColor Color() const { return color_; }
  void SetColor(TLEDColor color);

  // The colour that shows through the strip's transparent pixels.
  QColor BackgroundColor() const;

  QSize sizeHint() const override;

 signals:
  void OnChangeState(tovalin::TLED* sender);
  void OnClick(tovalin::TLED* sender);
  void OnDblClick(tovalin::TLED* sender);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  bool lit_ = false;
  TLEDColor color_ = lcRed;
};

using TLEDColor = TLED::TLEDColor;
inline constexpr TLEDColor lcRed = TLED::lcRed;
inline constexpr TLEDColor lcGreen = TLED::lcGreen;
inline constexpr TLEDColor lcYellow = TLED::lcYellow;

}  // namespace tovalin
