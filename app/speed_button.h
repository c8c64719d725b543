#pragma once
// The tool bar's flat buttons: a push or toggle button whose caption has its
// own colour (navy when idle; the blink timers switch it between navy and red).

#include <QColor>
#include <QToolButton>

namespace tovalin {

inline const QColor kNavy(0, 0, 128);
inline const QColor kRed(255, 0, 0);

class TSpeedButton : public QToolButton {
  Q_OBJECT
 public:
  // A toggle button ("AllowAllUp" with a group of its own) stays down after a
  // click and comes up on the next one; its new state is set before clicked().
  TSpeedButton(const QString& object_name, const QString& caption, bool toggle, QWidget* parent);

  void SetCaptionColor(const QColor& color);
  QColor CaptionColor() const;
  // Puts a toggle button down or up without running its command.
  void SetDown(bool down);
};

}  // namespace tovalin
