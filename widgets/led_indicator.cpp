/*
 * Lets every LedIndicator draw itself from one picture strip that SharedLedStrip builds on demand.
 * A constructor attaches its widget and a destructor detaches it. Attaching to no strip builds a
 * new one and bumps the load count; detaching the last widget deletes the strip. Painting copies
 * the cell for the current state, with the strip's teal pixels replaced by the background colour.
 */
#include "widgets/led_indicator.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "widgets/led_picture_strip.h"

namespace tovalin {

namespace {

// Owned through Attach and Detach; non-null exactly while its list holds a widget.
SharedLedStrip* g_led_strip = nullptr;
int g_led_strip_loads = 0;

}  // namespace

SharedLedStrip::SharedLedStrip() : strip_(MakeLedPictureStrip()) {
  // MakeLedPictureStrip leaves this pixel teal, so teal is the colour Cell replaces.
  transparent_ = strip_.pixel(0, strip_.height() - 1);
  ++g_led_strip_loads;
}

SharedLedStrip* SharedLedStrip::Instance() { return g_led_strip; }

int SharedLedStrip::LoadCount() { return g_led_strip_loads; }

void SharedLedStrip::Attach(LedIndicator* led) {
  if (g_led_strip == nullptr) {
    g_led_strip = new SharedLedStrip();
  }
  g_led_strip->leds_.push_back(led);
}

void SharedLedStrip::Detach(LedIndicator* led) {
  if (g_led_strip == nullptr) {
    return;
  }
  auto& leds = g_led_strip->leds_;
  // Every copy of led is removed, and an emptied list deletes the strip at once.
  leds.erase(std::remove(leds.begin(), leds.end(), led), leds.end());
  if (leds.empty()) {
    delete g_led_strip;
    g_led_strip = nullptr;
  }
}

// With 12 x 13 cells, column 1, row 2 is copied from (12, 26). Each pixel equal to the transparent
// colour takes background's colour.
QImage SharedLedStrip::Cell(int column, int row, const QColor& background) const {
  QImage cell =
      strip_.copy(column * kLedCellWidth, row * kLedCellHeight, kLedCellWidth, kLedCellHeight);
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

LedIndicator::LedIndicator(QWidget* parent) : QWidget(parent) {
  // Attaching here guarantees that Instance() stays non-null while this widget exists.
  SharedLedStrip::Attach(this);
  setFixedSize(kLedCellWidth, kLedCellHeight);
  // The fixed size equals one cell, and paintEvent covers all of it with an opaque image.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

LedIndicator::~LedIndicator() { SharedLedStrip::Detach(this); }

QSize LedIndicator::sizeHint() const { return QSize(kLedCellWidth, kLedCellHeight); }

void LedIndicator::SetLit(bool lit) {
  if (lit == lit_) {
    return;
  }
  lit_ = lit;
  repaint();
  emit StateChanged(this);
}

void LedIndicator::SetColor(LampColor color) {
  if (color == color_) {
    return;
  }
  color_ = color;
  repaint();
  emit StateChanged(this);
}

QColor LedIndicator::BackgroundColor() const {
  const QWidget* owner = parentWidget() != nullptr ? parentWidget() : this;
  return owner->palette().color(owner->backgroundRole());
}

void LedIndicator::paintEvent(QPaintEvent*) {
  int column = 0;
  int row = kLedDisabledRow;
  if (isEnabled()) {
    column = lit_ ? 1 : 0;
    // A disabled widget uses column 0 of row 3. Otherwise the colour is clamped to rows 0 to 2, so
    // no value can select the disabled row or go past the strip.
    row = std::clamp(static_cast<int>(color_), 0, kLedDisabledRow - 1);
  }
  QPainter painter(this);
  painter.drawImage(0, 0, SharedLedStrip::Instance()->Cell(column, row, BackgroundColor()));
}

void LedIndicator::changeEvent(QEvent* event) {
  switch (event->type()) {
    case QEvent::EnabledChange:
      // Enabling or disabling switches between a coloured row and the disabled row, so listeners
      // are told.
      emit StateChanged(this);
      update();
      break;
    case QEvent::PaletteChange:
    // The parent's palette supplies the fill for teal pixels, so a new palette or parent needs a
    // repaint.
    case QEvent::ParentChange:
      update();
      break;
    default:
      break;
  }
  QWidget::changeEvent(event);
}

void LedIndicator::mouseReleaseEvent(QMouseEvent* event) {
  // The release must lie inside the widget, so dragging off before releasing cancels the click.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
    emit Clicked(this);
  }
}

void LedIndicator::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    emit DoubleClicked(this);
  }
}

}  // namespace tovalin
