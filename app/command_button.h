#pragma once
// The window's flat command buttons (the tool bar's and the advanced-search
// panel's): a push or toggle button whose caption has its own colour, navy
// when idle; while a search runs, its button's caption blinks between navy
// and red in step with an LED (CaptionBlink).

#include <QColor>
#include <QToolButton>

namespace tovalin {

class LedIndicator;

inline const QColor kNavy(0, 0, 128);
inline const QColor kRed(255, 0, 0);

class CommandButton : public QToolButton {
  Q_OBJECT
 public:
  // A toggle button stays down after a click and comes up on the next one;
  // its new state is set before clicked().
  CommandButton(const QString& caption, bool toggle, QWidget* parent);

  void SetCaptionColor(const QColor& color);
  QColor CaptionColor() const;
  // Puts a toggle button down or up without running its command.
  void SetDown(bool down);
};

// One blink step per tick of a running search's timer: the LED lit and the
// caption navy, then the LED out and the caption red, and so on.
class CaptionBlink {
 public:
  void Step(LedIndicator& led, CommandButton& button);

 private:
  bool lit_ = false;
};

}  // namespace tovalin
