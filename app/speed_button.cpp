/*
 * Builds the tool bar's flat buttons. Each button keeps its caption colour in the palette's
 * ButtonText role for both the active and inactive states, which is where the blink timers switch
 * it. SetDown changes a toggle's state quietly.
 */
#include "app/speed_button.h"

#include <QSignalBlocker>

namespace tovalin {

TSpeedButton::TSpeedButton(const QString& object_name, const QString& caption, bool toggle,
                           QWidget* parent)
    : QToolButton(parent) {
  setObjectName(object_name);
  setText(caption);
  setCheckable(toggle);
  setAutoRaise(false);
  setFocusPolicy(Qt::NoFocus);  // a speed button never takes the keyboard focus
  setToolButtonStyle(Qt::ToolButtonTextOnly);
  SetCaptionColor(kNavy);
}

void TSpeedButton::SetCaptionColor(const QColor& color) {
  QPalette p = palette();
  // Returning early when the colour already matches skips resetting the palette on blink ticks.
  if (p.color(QPalette::ButtonText) == color) return;
  p.setColor(QPalette::Active, QPalette::ButtonText, color);
  p.setColor(QPalette::Inactive, QPalette::ButtonText, color);
  setPalette(p);
}

QColor TSpeedButton::CaptionColor() const { return palette().color(QPalette::ButtonText); }

void TSpeedButton::SetDown(bool down) {
  // The blocker holds back the toggled() signal setChecked emits, so connected commands stay idle.
  const QSignalBlocker block(this);
  setChecked(down);
}

}  // namespace tovalin
