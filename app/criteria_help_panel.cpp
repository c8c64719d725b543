/*
 * A raised pale-yellow frame shows the fixed help lines in a plain-text label. FitTo shrinks the
 * font until the widest line plus margins fits the given width, then sizes the label and the frame
 * to the text. The frame takes mouse presses itself and emits Clicked on a left release inside it.
 */
#include "app/criteria_help_panel.h"

#include "app/window_font.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>

namespace tovalin {

namespace {

// Gap in pixels between the frame's edge and the label on each side; FitTo counts it twice in each
// dimension.
constexpr int kMargin = 6;

}  // namespace

const QStringList& CriteriaHelpPanel::Lines() {
  // Built once on the first call and shared by the constructor and FitTo, so the text that is
  // measured is the text that is shown.
  static const QStringList lines = {
      "Place desired search criteria in appropriate box(es).  If only partial",
      "criteria is  known, separate search criteria with semicolons.  Criteria",
      "need not be capitalizes.  State search criteria must always be two",
      "character state. (Note: ; = or. ^ = and.)",
      " ",
      "Example 1: Known search criteria is:",
      "  Call in 5th call area - put '5' in 'Call:'",
      "  Name was Bill or Gill - put 'Bill;William;Gill' in 'Name:'",
      "  Town heard sounds like Flugerville - put 'ger^ville' in 'Town:'",
      " ",
      "Example 2: Known search criteria is:",
      "  Call may have letters 'b' and 'z' or 'c' and 'z' - put 'b^z;c^z' in 'Call:'",
      "  Street lmay be is 'Golf Course Drive' - put 'golf;course' in 'Address:'",
      "  State person lives in is Texas or Louisiana - put 'TX;LA' in 'State:'",
      " ",
      "List all calls with missed character (works for call sign only):",
      "  Call sign heard was WA5somethingAZ - put 'WA5?AZ' in 'Call:'",
  };
  return lines;
}

CriteriaHelpPanel::CriteriaHelpPanel(QWidget* parent) : QFrame(parent) {
  setFrameShape(QFrame::Panel);
  setFrameShadow(QFrame::Raised);
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, QColor(255, 255, 206));
  p.setColor(QPalette::WindowText, QColor(0, 0, 128));
  setPalette(p);

  text_ = new QLabel(this);
  text_->setTextFormat(Qt::PlainText);  // keeps the double blanks of the text
  text_->setText(Lines().join('\n'));
  hide();
}

void CriteriaHelpPanel::FitTo(int max_width) {
  QFont font = this->font();
  auto text_width = [&](const QFont& f) {
    const QFontMetrics metrics(f);
    int widest = 0;
    for (const QString& line : Lines()) widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
  };
  // At most eight shrinks of 6% each, so the font never goes below about 0.94^8, roughly 61% of
  // the frame's font; if the text is still too wide after that, the width below is capped at
  // max_width all the same.
  for (int step = 0; step < 8 && text_width(font) + 2 * kMargin > max_width; ++step)
    font = ScaledFont(font, 0.94);
  text_->setFont(font);
  const QFontMetrics metrics(font);
  const int width = std::min(max_width, text_width(font) + 2 * kMargin);
  // One lineSpacing per entry, the single-space lines included: 17 entries at 15 px give 255 + 12
  // = 267 px.
  const int height = int(Lines().size()) * metrics.lineSpacing() + 2 * kMargin;
  text_->setGeometry(kMargin, kMargin, width - 2 * kMargin, height - 2 * kMargin);
  resize(width, height);
}

// The text label leaves mouse presses to the panel, so a press anywhere on the
// panel lands here (and never starts a drag of the search panel beneath).
void CriteriaHelpPanel::mousePressEvent(QMouseEvent* event) { event->accept(); }

void CriteriaHelpPanel::mouseReleaseEvent(QMouseEvent* event) {
  // Only a left release inside the frame counts, so pressing and then dragging off the frame
  // before releasing emits nothing.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
    emit Clicked();
}

}  // namespace tovalin
