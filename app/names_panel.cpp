#include "app/names_panel.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextBlock>

#include "widgets/hover_button.h"

namespace tovalin {

TNamesPanel::TNamesPanel(QWidget* parent) : QFrame(parent) {
  setObjectName("Panel16");
  setFrameShape(QFrame::Panel);
  setFrameShadow(QFrame::Raised);
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, QColor(223, 191, 115));
  setPalette(p);
  resize(200, 262);

  auto* title = new QLabel("First names", this);
  title->setObjectName("Label19");
  title->setGeometry(8, 4, 184, 16);

  Memo3 = new QPlainTextEdit(this);
  Memo3->setObjectName("Memo3");
  Memo3->setGeometry(8, 22, 184, 204);
  Memo3->setLineWrapMode(QPlainTextEdit::NoWrap);
  Memo3->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  QPalette memo = Memo3->palette();
  memo.setColor(QPalette::Base, QColor(255, 255, 206));
  memo.setColor(QPalette::Text, QColor(0, 0, 128));
  Memo3->setPalette(memo);
  Memo3->viewport()->installEventFilter(this);

  EncartaButton2 = new HoverButton(this);
  EncartaButton2->setObjectName("EncartaButton2");
  EncartaButton2->SetCaption("Close");
  EncartaButton2->move((width() - EncartaButton2->width()) / 2, 232);
  connect(EncartaButton2, &HoverButton::Clicked, this, &TNamesPanel::closeClicked);
  hide();
}

void TNamesPanel::SetNames(const QString& text) { Memo3->setPlainText(text); }

QString TNamesPanel::CursorLine() const { return Memo3->textCursor().block().text(); }

// A press on the panel's own background stays here: it never drags the search
// panel beneath.
void TNamesPanel::mousePressEvent(QMouseEvent* event) { event->accept(); }

bool TNamesPanel::eventFilter(QObject* watched, QEvent* event) {
  // The list moves its text cursor on the press, so at the release the cursor
  // stands in the clicked line, which becomes the picked name.
  if (watched == Memo3->viewport() && event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    emit memoClicked();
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
