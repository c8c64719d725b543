/*
 * Builds the flat command buttons: text only, never focused, optionally checkable, with a navy
 * caption by default. The caption colour lives in the widget's palette, which CaptionBlink flips
 * between navy and red on each step, in step with the LED.
 */
#include "app/command_button.h"

#include <QSignalBlocker>

#include "widgets/led_indicator.h"

namespace tovalin {

CommandButton::CommandButton(const QString& caption, bool toggle, QWidget* parent)
    : QToolButton(parent) {
  setText(caption);
  setCheckable(toggle);
  setAutoRaise(false);
  setFocusPolicy(Qt::NoFocus);  // a command button never takes the keyboard focus
  setToolButtonStyle(Qt::ToolButtonTextOnly);
  SetCaptionColor(kNavy);
}

void CommandButton::SetCaptionColor(const QColor& color) {
  QPalette p = palette();
  // The early return leaves the palette alone when the colour already matches, so repeated idle
  // resets cost nothing.
  if (p.color(QPalette::ButtonText) == color) return;
  p.setColor(QPalette::Active, QPalette::ButtonText, color);
  p.setColor(QPalette::Inactive, QPalette::ButtonText, color);
  setPalette(p);
}

QColor CommandButton::CaptionColor() const { return palette().color(QPalette::ButtonText); }

void CommandButton::SetDown(bool down) {
  // Blocking every signal of the button while it changes state keeps slots connected to toggled
  // from running.
  const QSignalBlocker block(this);
  setChecked(down);
}

void CaptionBlink::Step(LedIndicator& led, CommandButton& button) {
  // lit_ starts false, so the first step lights the LED with a navy caption and the second puts it
  // out with a red one.
  lit_ = !lit_;
  led.SetLit(lit_);
  button.SetCaptionColor(lit_ ? kNavy : kRed);
}

}  // namespace tovalin
