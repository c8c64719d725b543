/*
 * Keeps one picture strip for all LEDs and paints each LED as one cell of it. Every TLED registers
 * with TLEDBitmap in its constructor and unregisters in its destructor. The first registration
 * builds the strip and counts a load, and the last one removed deletes it, so a later LED builds
 * it again. Each paint picks a cell from the LED's state and fills the strip's transparent pixels
 * with the background colour.
 */
#include "widgets/led.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "widgets/led_pics.h"

namespace tovalin {

namespace {

// Created by Attach and deleted by Detach once its list of LEDs is empty.
TLEDBitmap* g_led_bitmap = nullptr;
int g_led_bitmap_loads = 0;

}  // namespace

TLEDBitmap::TLEDBitmap() : pics_(MakeLedPics()) {
  // Taken once per build; Cell compares every pixel of a copied cell against it.
  transparent_ = pics_.pixel(0, pics_.height() - 1);
  ++g_led_bitmap_loads;
}

TLEDBitmap* TLEDBitmap::Instance() { return g_led_bitmap; }

int TLEDBitmap::LoadCount() { return g_led_bitmap_loads; }

void TLEDBitmap::Attach(TLED* led) {
  if (g_led_bitmap == nullptr) {
    g_led_bitmap = new TLEDBitmap();
  }
  g_led_bitmap->leds_.push_back(led);
}

void TLEDBitmap::Detach(TLED* led) {
  if (g_led_bitmap == nullptr) {
    return;
  }
  auto& leds = g_led_bitmap->leds_;
  // Erases every entry equal to led before testing for an empty list.
  leds.erase(std::remove(leds.begin(), leds.end(), led), leds.end());
  if (leds.empty()) {
    delete g_led_bitmap;
    g_led_bitmap = nullptr;
  }
}

// The cell at column 1, row 2 starts one cell width right and two cell heights down. Matching is
// exact on the whole pixel value.
QImage TLEDBitmap::Cell(int column, int row, const QColor& background) const {
  QImage cell =
      pics_.copy(column * kLedCellWidth, row * kLedCellHeight, kLedCellWidth, kLedCellHeight);
  const QRgb fill = background.rgb();
  for (int y = 0; y < cell.height(); ++y) {
    for (int x = 0; x < cell.width(); ++x) {
      if (cell.pixel(x, y) == transparent_) {
        cell.setPixel(x, y, fill);
      }
    }
  }
  return cell;
}

TLED::TLED(QWidget* parent) : QWidget(parent) {
  // Attaching before any paint means Instance() is non-null for every paintEvent of this LED.
  TLEDBitmap::Attach(this);
  setFixedSize(kLedCellWidth, kLedCellHeight);
  // The widget is exactly one cell, and each paint draws a whole opaque cell over it, so Qt need
  // not clear it first.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

TLED::~TLED() { TLEDBitmap::Detach(this); }

QSize TLED::sizeHint() const { return QSize(kLedCellWidth, kLedCellHeight); }

void TLED::SetLit(bool lit) {
  if (lit == lit_) {
    return;
  }
  lit_ = lit;
  repaint();
  emit OnChangeState(this);
}

void TLED::SetColor(TLEDColor color) {
  if (color == color_) {
    return;
  }
  color_ = color;
  repaint();
  emit OnChangeState(this);
}

QColor TLED::BackgroundColor() const {
  const QWidget* owner = parentWidget() != nullptr ? parentWidget() : this;
  return owner->palette().color(owner->backgroundRole());
}

void TLED::paintEvent(QPaintEvent*) {
  int column = 0;
  int row = kLedDisabledRow;
  if (isEnabled()) {
    column = lit_ ? 1 : 0;
    // The clamp keeps any colour value from reaching the disabled row or a row outside the strip.
    row = std::clamp(static_cast<int>(color_), 0, kLedDisabledRow - 1);
  }
  QPainter painter(this);
  painter.drawImage(0, 0, TLEDBitmap::Instance()->Cell(column, row, BackgroundColor()));
}

void TLED::changeEvent(QEvent* event) {
  switch (event->type()) {
    case QEvent::EnabledChange:
      // The painted cell depends on the enabled state, so this also counts as a change of state.
      emit OnChangeState(this);
      update();
      break;
    case QEvent::PaletteChange:
    // Either change can alter BackgroundColor, which fills the transparent pixels.
    case QEvent::ParentChange:
      update();
      break;
    default:
      break;
  }
  QWidget::changeEvent(event);
}

void TLED::mouseReleaseEvent(QMouseEvent* event) {
  // A press on the LED that is released outside it raises nothing.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
    emit OnClick(this);
  }
}

void TLED::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    emit OnDblClick(this);
  }
}

}  // namespace tovalin
