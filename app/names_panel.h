#pragma once
// The first-names list of the advanced-search panel (Panel16): the lines of
// system/names.dat in Memo3, which the user may edit (the file is never written
// back), and a "Close" button. A click into the list picks the line that holds
// the text cursor; "Paste in focused name" turns the picked name into a
// criterion of the "Name:" box.

#include <QFrame>
#include <QString>

class QPlainTextEdit;

namespace tovalin {

class HoverButton;

class TNamesPanel : public QFrame {
  Q_OBJECT

 public:
  explicit TNamesPanel(QWidget* parent);

  QPlainTextEdit* Memo3 = nullptr;
  HoverButton* EncartaButton2 = nullptr;  // "Close"

  // Replaces the list by a text (names.dat as loaded by the window).
  void SetNames(const QString& text);
  // The line that holds the text cursor.
  QString CursorLine() const;

 signals:
  void memoClicked();
  void closeClicked();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
};

// The picked name as a criterion: every "-" and "," becomes "^" and every
// blank is removed, so "SMITH, JOHN" reads "SMITH^JOHN" and "MARY-ANN"
// reads "MARY^ANN".
QString NameToCriterion(const QString& name);

}  // namespace tovalin
