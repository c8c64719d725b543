/*
 * Paints a button in one of three looks, normal, hover and pressed; ShowLook stores the look and
 * repaints at once. Entering the widget shows hover and leaving it shows normal. A left press
 * shows pressed and emits MousePressed. A release emits Clicked only when the press began here and
 * the release is inside the rectangle. Until SetCaption is called, the caption follows the object
 * name whenever the button has a parent. Setting the caption, the colour, the border or the
 * caption switch resets the look to normal; the glyph and the hover and down colours only schedule
 * an update.
 */
#include "widgets/hover_button.h"

#include <QApplication>
#include <QEnterEvent>
#include <QFont>
#include <QMouseEvent>
#include <QPainter>

namespace tovalin {

HoverButton::HoverButton(QWidget* parent) : QWidget(parent) {
  // The fill starts as the palette's button colour, and the caption ink is set to black in the
  // palette below.
  color_ = palette().color(QPalette::Button);
  QFont f = font();
  f.setFamily(QStringLiteral("Arial"));
  setFont(f);
  QPalette pal = palette();
  pal.setColor(QPalette::ButtonText, QColor(0, 0, 0));
  setPalette(pal);
  setAttribute(Qt::WA_OpaquePaintEvent);
  resize(86, 22);
  // Name changes arrive through this signal and parent changes through changeEvent, because
  // FollowName takes the name only when there is a parent.
  connect(this, &QObject::objectNameChanged, this, [this] { FollowName(); });
  FollowName();
}

void HoverButton::FollowName() {
  if (caption_from_name_ && parentWidget() != nullptr && caption_ != objectName()) {
    caption_ = objectName();
    ShowLook(Look::kNormal);
  }
}

void HoverButton::SetCaption(const QString& caption) {
  caption_from_name_ = false;
  caption_ = caption;
  ShowLook(Look::kNormal);
}

void HoverButton::SetColor(const QColor& color) {
  color_ = color;
  ShowLook(Look::kNormal);
}

void HoverButton::SetColorBorder(const QColor& color) {
  color_border_ = color;
  ShowLook(Look::kNormal);
}

void HoverButton::SetShowCaption(bool show) {
  show_caption_ = show;
  ShowLook(Look::kNormal);
}

void HoverButton::SetGlyph(const QImage& glyph) {
  glyph_ = glyph;
  glyph_masked_ = QImage();
  if (!glyph_.isNull()) {
    glyph_masked_ = glyph_.convertToFormat(QImage::Format_ARGB32);
    // The top-left pixel's colour counts as background. Every pixel of exactly that colour becomes
    // fully transparent, including pixels of that colour inside the picture.
    const QRgb transparent = glyph_masked_.pixel(0, 0);
    for (int y = 0; y < glyph_masked_.height(); ++y) {
      for (int x = 0; x < glyph_masked_.width(); ++x) {
        if (glyph_masked_.pixel(x, y) == transparent) {
          glyph_masked_.setPixel(x, y, qRgba(0, 0, 0, 0));
        }
      }
    }
  }
  update();
}

void HoverButton::SetColorOverCaption(const QColor& color) {
  color_over_caption_ = color;
  update();
}

void HoverButton::SetColorOver(const QColor& color) {
  color_over_ = color;
  update();
}

void HoverButton::SetColorDown(const QColor& color) {
  color_down_ = color;
  update();
}

void HoverButton::ShowLook(Look look) {
  look_ = look;
  // repaint paints now rather than later, so the look on screen matches look_ before the mouse
  // handler returns.
  repaint();
}

void HoverButton::paintEvent(QPaintEvent*) {
  const int w = width();
  const int h = height();
  // While pressed, everything is drawn one pixel right and down, so the content looks pushed in.
  const int s = look_ == Look::kPressed ? 1 : 0;
  QColor fill = color_;
  QColor ink = palette().color(QPalette::ButtonText);
  if (look_ == Look::kHover) {
    fill = color_over_;
    ink = color_over_caption_;
  } else if (look_ == Look::kPressed) {
    fill = color_down_;
    ink = color_over_caption_;
  }

  QPainter painter(this);
  // Only the interior is filled; the outer one-pixel ring is painted last as the border and edge.
  painter.fillRect(QRect(1, 1, w - 2, h - 2), fill);

  const QFontMetrics metrics(font());
  const int tw = metrics.horizontalAdvance(caption_);
  const int th = metrics.height();
  const bool glyph = !glyph_masked_.isNull();
  const int gw = glyph_masked_.width();
  const int gh = glyph_masked_.height();
  painter.setPen(ink);
  painter.setFont(font());
  if (show_caption_) {
    int text_x = w / 2 - tw / 2 + s;
    if (glyph) {
      // With a glyph, glyph and caption are centred as one group. For w 86, gw 16 and tw 40, the
      // glyph starts at 43 - 28 - 1 = 14 and the text at 43 - 12 + 4 = 35.
      const int left = w / 2 - (gw + tw) / 2 - 1 + s;
      const int top = h / 2 - gh / 2 + s;
      painter.drawImage(QRect(left, top, gw + 1, gh), glyph_masked_);
      text_x = w / 2 + (gw - tw) / 2 + 4 + s;
    }
    const int text_top = h / 2 - th / 2 + s;
    painter.drawText(QPoint(text_x, text_top + metrics.ascent()), caption_);
  } else if (glyph) {
    painter.drawImage(QPoint(w / 2 - gw / 2 + s, h / 2 - gh / 2 + s), glyph_masked_);
  }

  // The frame, then the edge over it: left (0, h-2)..(0, 1), top (0..w-2, 0),
  // right (w-1, 0..h-1), bottom (0..w-1, h-1).
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::NoBrush);
  painter.fillRect(0, 0, w, 1, color_border_);
  painter.fillRect(0, h - 1, w, 1, color_border_);
  painter.fillRect(0, 0, 1, h, color_border_);
  painter.fillRect(w - 1, 0, 1, h, color_border_);
  if (look_ != Look::kNormal) {
    // Hover lights the top and left edges and darkens the bottom and right, so the button looks
    // raised; pressed swaps the two, so it looks sunk.
    const QColor& top_left = look_ == Look::kHover ? kEdgeLight : kEdgeDark;
    const QColor& bottom_right = look_ == Look::kHover ? kEdgeDark : kEdgeLight;
    painter.fillRect(0, 1, 1, h - 2, top_left);
    painter.fillRect(0, 0, w - 1, 1, top_left);
    painter.fillRect(w - 1, 0, 1, h, bottom_right);
    painter.fillRect(0, h - 1, w, 1, bottom_right);
  }
}

void HoverButton::changeEvent(QEvent* event) {
  if (event->type() == QEvent::ParentChange) {
    FollowName();
  } else if (event->type() == QEvent::EnabledChange && !isEnabled()) {
    // A press in progress is forgotten when the button is disabled, so a later release cannot
    // click.
    press_began_here_ = false;
    ShowLook(Look::kNormal);
  }
  QWidget::changeEvent(event);
}

void HoverButton::enterEvent(QEnterEvent*) {
  if (isEnabled()) {
    ShowLook(Look::kHover);
  }
}

void HoverButton::leaveEvent(QEvent*) { ShowLook(Look::kNormal); }

void HoverButton::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !isEnabled()) {
    return;
  }
  press_began_here_ = true;
  const QPoint pos = event->position().toPoint();
  emit MousePressed(this, event->button(), event->modifiers(), pos.x(), pos.y());
  ShowLook(Look::kPressed);
}

void HoverButton::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !isEnabled()) {
    return;
  }
  const QPoint pos = event->position().toPoint();
  // A press that began elsewhere, or a release outside the rectangle, emits MouseReleased without
  // Clicked.
  const bool click = press_began_here_ && rect().contains(pos);
  press_began_here_ = false;
  if (click) {
    Click();
  }
  emit MouseReleased(this, event->button(), event->modifiers(), pos.x(), pos.y());
  // The hover look comes back only while the pointer is still over this button.
  if (QApplication::widgetAt(event->globalPosition().toPoint()) == this) {
    ShowLook(Look::kHover);
  }
}

void HoverButton::Click() {
  // The look returns to normal before Clicked is emitted; a disabled button shows normal but emits
  // nothing.
  ShowLook(Look::kNormal);
  if (isEnabled()) {
    emit Clicked(this);
  }
}

}  // namespace tovalin
