#include "app/first_names_panel.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextBlock>

#include "widgets/hover_button.h"

namespace tovalin {

FirstNamesPanel::FirstNamesPanel(QWidget* parent) : QFrame(parent) {
  setFrameShape(QFrame::Panel);
  setFrameShadow(QFrame::Raised);
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, QColor(223, 191, 115));
  setPalette(p);
  resize(200, 262);

  title_ = new QLabel("First names", this);
  title_->setGeometry(8, 4, 184, 16);

  list_ = new QPlainTextEdit(this);
  list_->setGeometry(8, 22, 184, 204);
  list_->setLineWrapMode(QPlainTextEdit::NoWrap);
  list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  QPalette colours = list_->palette();
  colours.setColor(QPalette::Base, QColor(255, 255, 206));
  colours.setColor(QPalette::Text, QColor(0, 0, 128));
  list_->setPalette(colours);
  list_->viewport()->installEventFilter(this);

  close_button_ = new HoverButton(this);
  close_button_->SetCaption("Close");
  close_button_->move((width() - close_button_->width()) / 2, 232);
  connect(close_button_, &HoverButton::Clicked, this, &FirstNamesPanel::CloseClicked);
  hide();
}

void FirstNamesPanel::SetNames(const QString& text) { list_->setPlainText(text); }

QString FirstNamesPanel::CursorLine() const { return list_->textCursor().block().text(); }

// A press on the panel's own background stays here: it never drags the search
// panel beneath.
void FirstNamesPanel::mousePressEvent(QMouseEvent* event) { event->accept(); }

bool FirstNamesPanel::eventFilter(QObject* watched, QEvent* event) {
  // The list moves its text cursor on the press, so at the release the cursor
  // stands in the clicked line, which becomes the picked name.
  if (watched == list_->viewport() && event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    emit NameClicked();
  }
  return QFrame::eventFilter(watched, event);
}

QString NameToCriterion(const QString& name) {
  QString criterion;
  criterion.reserve(name.size());
  for (const QChar c : name) {
    if (c == '-' || c == ',')
      criterion += '^';
    else if (c.unicode() > 32)
      criterion += c;
  }
  return criterion;
}

}  // namespace tovalin
