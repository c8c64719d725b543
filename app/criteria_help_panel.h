#pragma once
// The criteria help of the advanced-search panel (Panel17): how to fill in the
// boxes, with examples of ";", "^" and the "?" position pattern. A click on
// the panel or on its text closes it (the search panel raises its help button).

#include <QFrame>
#include <QStringList>

class QLabel;

namespace tovalin {

class TCriteriaHelpPanel : public QFrame {
  Q_OBJECT

 public:
  explicit TCriteriaHelpPanel(QWidget* parent);

  // The help text, one entry per line; the blank lines hold a single space.
  static const QStringList& Lines();

  QLabel* Label10 = nullptr;  // the text

  // Sizes the panel to its text, with a font small enough that it is no wider
  // than max_width.
  void FitTo(int max_width);

 signals:
  void clicked();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
};

}  // namespace tovalin
