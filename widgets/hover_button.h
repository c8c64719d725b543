#pragma once
// HoverButton: a flat, self-drawn push button with three looks. Normal:
// fill Color, caption in the font's colour (palette ButtonText, black unless
// set), no edge. Hover, while the pointer is over an enabled button: fill
// ColorOver, caption ColorOverCaption, raised edge. Pressed, while the left
// button is held on it: fill ColorDown, content one pixel right and down,
// sunken edge. Every look has a one-pixel frame in ColorBorder under its edge.
//
// Each event switches the look and repaints at once, so that a complete click
// shows hover, pressed, normal (while Clicked runs) and hover again while the
// pointer is still on the button. A disabled button draws only the normal look
// and raises nothing.

#include <QColor>
#include <QImage>
#include <QString>
#include <QWidget>

namespace tovalin {

class HoverButton : public QWidget {
  Q_OBJECT
  Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
  Q_PROPERTY(QColor Color READ Color WRITE SetColor)
  Q_PROPERTY(QColor ColorBorder READ ColorBorder WRITE SetColorBorder)
  Q_PROPERTY(QImage Glyph READ Glyph WRITE SetGlyph)
  Q_PROPERTY(QColor ColorOverCaption READ ColorOverCaption WRITE SetColorOverCaption)
  Q_PROPERTY(QColor ColorOver READ ColorOver WRITE SetColorOver)
  Q_PROPERTY(QColor ColorDown READ ColorDown WRITE SetColorDown)
  Q_PROPERTY(bool ShowCaption READ ShowCaption WRITE SetShowCaption)

 public:
  enum class Look { kNormal, kHover, kPressed };

  static inline const QColor kEdgeLight{248, 244, 237};
  static inline const QColor kEdgeDark{79, 79, 79};

  explicit HoverButton(QWidget* parent = nullptr);

  // Until a caption is set, the caption follows the object name once the
  // button has a parent.
  QString Caption() const { return caption_; }
  void SetCaption(const QString& caption);
  QColor Color() const { return color_; }
  void SetColor(const QColor& color);
  QColor ColorBorder() const { return color_border_; }
  void SetColorBorder(const QColor& color);
  // A copy of the picture; the colour of its top-left pixel is transparent.
  QImage Glyph() const { return glyph_; }
  void SetGlyph(const QImage& glyph);
  QColor ColorOverCaption() const { return color_over_caption_; }
  void SetColorOverCaption(const QColor& color);
  QColor ColorOver() const { return color_over_; }
  void SetColorOver(const QColor& color);
  QColor ColorDown() const { return color_down_; }
  void SetColorDown(const QColor& color);
  bool ShowCaption() const { return show_caption_; }
  void SetShowCaption(bool show);

  Look CurrentLook() const { return look_; }

 signals:
  // Left button only, and only while enabled.
  void MousePressed(QObject* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x,
                    int y);
  void MouseReleased(QObject* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x,
                     int y);
  void Clicked(QObject* sender);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void ShowLook(Look look);
  void Click();
  void FollowName();

  QString caption_;
  bool caption_from_name_ = true;
  QColor color_;
  QColor color_border_{153, 143, 130};
  QImage glyph_;
  QImage glyph_masked_;  // the glyph with its transparent colour cleared
  QColor color_over_caption_{0, 0, 0};
  QColor color_over_{216, 190, 10};
  QColor color_down_{216, 190, 10};
  bool show_caption_ = true;
  Look look_ = Look::kNormal;
  bool press_began_here_ = false;
};

}  // namespace tovalin
