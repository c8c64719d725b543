#pragma once
// The criteria help of the advanced-search panel: how to fill in the boxes,
// with examples of ";", "^" and the "?" position pattern. A click on the panel
// or on its text closes it (the search panel raises its help button).

#include <QFrame>
#include <QStringList>

class QLabel;

namespace tovalin {

class CriteriaHelpPanel : public QFrame {
  Q_OBJECT

 public:
  explicit CriteriaHelpPanel(QWidget* parent);

  // The help text, one entry per line; the blank lines hold a single space.
  static const QStringList& Lines();

  QLabel* TextLabel() const { return text_; }

  // Sizes the panel to its text, with a font small enough that it is no wider
  // than max_width.
  void FitTo(int max_width);

 signals:
  void Clicked();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QLabel* text_ = nullptr;
};

}  // namespace tovalin
