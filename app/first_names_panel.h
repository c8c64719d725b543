#pragma once
// The first-names list of the advanced-search panel: the lines of
// system/names.dat in an editable list (the file is never written back) and a
// "Close" button. A click into the list picks the line that holds the text
// cursor; "Paste in focused name" turns the picked name into a criterion of
// the "Name:" box.

#include <QFrame>
#include <QString>

class QLabel;
class QPlainTextEdit;

namespace tovalin {

class HoverButton;

class FirstNamesPanel : public QFrame {
  Q_OBJECT

 public:
  explicit FirstNamesPanel(QWidget* parent);

  QLabel* TitleLabel() const { return title_; }
  QPlainTextEdit* List() const { return list_; }
  HoverButton* CloseButton() const { return close_button_; }

  // Replaces the list by a text (names.dat as loaded by the window).
  void SetNames(const QString& text);
  // The line that holds the text cursor.
  QString CursorLine() const;

 signals:
  void NameClicked();
  void CloseClicked();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLabel* title_ = nullptr;
  QPlainTextEdit* list_ = nullptr;
  HoverButton* close_button_ = nullptr;
};

// The picked name as a criterion: every "-" and "," becomes "^" and every
// blank is removed, so "SMITH, JOHN" reads "SMITH^JOHN" and "MARY-ANN"
// reads "MARY^ANN".
QString NameToCriterion(const QString& name);

}  // namespace tovalin
