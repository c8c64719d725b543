// The progress bar: its text, the filled part in both directions, the
// segmented mode, the frames, the two-colour text, its state rules and the
// strip at its right edge whose mouse events belong to the parent.

#include "widgets/pie_progress_bar.h"

#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <limits>
#include <memory>

#include "tests/widgets/widget_test_util.h"

using namespace tovalin;
using tovalin::test::At;
using tovalin::test::CountInColumn;
using tovalin::test::CountInRow;
using tovalin::test::PaintCounter;
using tovalin::test::Render;

namespace {

// init sets these on every bar, so the test renders can compare pixels against exact colours.
const QColor kBar(0, 0, 128);
const QColor kBack(255, 255, 255);

// A parent that records the mouse presses that reach it.
class Parent : public QWidget {
 public:
  // Read by right_edge_belongs_to_the_parent to see which clicks passed through the bar.
  int presses = 0;

 protected:
  // A mouse press that the bar ignores is passed on to its parent widget and is counted here.
  void mousePressEvent(QMouseEvent*) override { ++presses; }
};

}  // namespace

class PieProgressBarTest : public QObject {
  Q_OBJECT
 private slots:
  // Each test gets a fresh, shown 300 x 200 parent with bar_ as its child.
  void init() {
    parent_ = std::make_unique<Parent>();
    parent_->resize(300, 200);
    bar_ = new PieProgressBar(parent_.get());
    bar_->SetBarColor(kBar);
    bar_->SetBackColor(kBack);
    parent_->show();
    QVERIFY(QTest::qWaitForWindowExposed(parent_.get()));
  }
  // Deleting the parent also deletes bar_, so bar_ dangles until the next init assigns it again.
  void cleanup() { parent_.reset(); }

  // This bar has no parent and is never shown. Its text "0.00 %" comes from position 0 with 2
  // decimals.
  void defaults() {
    PieProgressBar bar;
    QCOMPARE(bar.size(), QSize(200, 24));
    QCOMPARE(bar.BackColor(), QColor(255, 255, 255));
    QCOMPARE(bar.BarColor(), bar.palette().color(QPalette::Highlight));
    QCOMPARE(bar.BorderColor(), bar.palette().color(QPalette::Button));
    QCOMPARE(bar.BorderOuter(), PieProgressBar::kLowered);
    QCOMPARE(bar.BorderInner(), PieProgressBar::kNoFrame);
    QCOMPARE(bar.BorderWidth(), 0);
    QCOMPARE(bar.Decimals(), 2);
    QCOMPARE(bar.Max(), 100.0);
    QCOMPARE(bar.Min(), 0.0);
    QCOMPARE(bar.NumSegments(), 20);
    QCOMPARE(bar.Position(), 0.0);
    QVERIFY(bar.ShowText());
    QVERIFY(!bar.Smooth());
    QCOMPARE(bar.Text(), QString("0.00 %"));
  }

  // Halves round away from zero: 2.5 gives 3, -2.5 gives -3, and 0.125, which is exact in binary,
  // gives 0.13. -0.4 gives "0" with no minus sign. Negative decimals count as 0. The unit always
  // follows a space, even when it is empty.
  void formats_the_value_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole") << 45.0 << 0 << "%"
                           << "45 %";
    QTest::newRow("two digits") << 45.0 << 2 << "%"
                                << "45.00 %";
    QTest::newRow("rounded") << 13.05 << 1 << "MB"
                             << "13.1 MB";
    QTest::newRow("half up") << 2.5 << 0 << "%"
                             << "3 %";
    QTest::newRow("half away from zero") << -2.5 << 0 << "%"
                                         << "-3 %";
    QTest::newRow("exact binary half") << 0.125 << 2 << "%"
                                       << "0.13 %";
    QTest::newRow("no minus zero") << -0.4 << 0 << "%"
                                   << "0 %";
    QTest::newRow("negative decimals") << 7.6 << -3 << "%"
                                       << "8 %";
    // A huge value is written in full, as QString::number with 'f' writes it, not in exponent
    // form.
    QTest::newRow("huge") << 1e300 << 0 << "%" << QString::number(1e300, 'f', 0) + " %";
    QTest::newRow("empty unit") << 1.0 << 0 << ""
                                << "1 ";
  }
  void formats_the_value() {
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(QString, unit);
    QFETCH(QString, text);
    QCOMPARE(PieProgressBar::FormatValue(value, decimals, unit), text);
  }

  // A 33 x 20 bar, as the window has them: 29 x 16 inside the lowered frame.
  void fills_from_the_left_data() {
    // The filled width is the fraction of the range times the 29 inner pixels, clamped to 0..29.
    // 45 gives 13.05, so 13. 50 gives 14.5, which becomes 14: the pixel count rounds half to even,
    // unlike the text. In the reversed range 100..0, 55 is (55-100)/(0-100) = 0.45, so 13 as well.
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<double>("position");
    QTest::addColumn<int>("filled");
    QTest::newRow("45 of 100") << 0.0 << 100.0 << 45.0 << 13;
    QTest::newRow("empty") << 0.0 << 100.0 << 0.0 << 0;
    QTest::newRow("half rounds to even") << 0.0 << 100.0 << 50.0 << 14;
    QTest::newRow("at max") << 0.0 << 100.0 << 100.0 << 29;
    QTest::newRow("above max") << 0.0 << 100.0 << 250.0 << 29;
    QTest::newRow("below min") << 10.0 << 20.0 << 5.0 << 0;
    QTest::newRow("offset range") << 10.0 << 20.0 << 15.0 << 14;
    QTest::newRow("reversed range") << 100.0 << 0.0 << 55.0 << 13;
    // With max equal to min, a position at or above it fills the whole bar and anything below
    // leaves it empty. NaN leaves it empty.
    QTest::newRow("max equals min, reached") << 50.0 << 50.0 << 50.0 << 29;
    QTest::newRow("max equals min, below") << 50.0 << 50.0 << 40.0 << 0;
    QTest::newRow("not a number") << 0.0 << 100.0 << std::numeric_limits<double>::quiet_NaN() << 0;
  }
  void fills_from_the_left() {
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(double, position);
    QFETCH(int, filled);
    bar_->resize(33, 20);
    bar_->SetShowText(false);
    bar_->SetMax(max);
    bar_->SetMin(min);
    bar_->SetPosition(position);
    QCOMPARE(bar_->BarRect(), QRect(2, 2, 29, 16));
    const QImage image = Render(bar_);
    for (int y = 2; y < 18; ++y) {
      // Each inner row must hold exactly filled bar pixels, and all of them must lie in its first
      // filled columns.
      QCOMPARE(CountInRow(image, y, 2, 31, kBar), filled);
      QCOMPARE(CountInRow(image, y, 2, 2 + filled, kBar), filled);  // from the left
    }
  }

  void writes_the_value_on_the_bar() {
    bar_->resize(33, 20);
    bar_->SetDecimals(0);
    bar_->SetPosition(45);
    QCOMPARE(bar_->Text(), QString("45 %"));
    bar_->SetShowText(false);
    // Turning the text off also empties Text(), not only the drawing.
    QCOMPARE(bar_->Text(), QString());
  }

  // When the bar is taller than wide, Orientation is 1 and it fills upward. The inside is 60 - 4 =
  // 56 tall, 25 % of that is 14, and the filled pixels are rows 44 to 57.
  void taller_than_wide_fills_from_the_bottom() {
    bar_->SetShowText(false);
    bar_->resize(20, 60);
    QCOMPARE(bar_->Orientation(), 1);
    bar_->SetPosition(25);  // 25 % of 56 = 14
    QImage image = Render(bar_);
    QCOMPARE(CountInColumn(image, 10, 2, 58, kBar), 14);
    QCOMPARE(CountInColumn(image, 10, 58 - 14, 58, kBar), 14);
    bar_->SetPosition(100);
    image = Render(bar_);
    QCOMPARE(CountInColumn(image, 10, 2, 58, kBar), 56);
    bar_->resize(60, 20);
    QCOMPARE(bar_->Orientation(), 0);
  }

  void text_changes_colour_at_the_end_of_the_bar() {
    // An exact font with no antialiasing leaves every pixel in either the bar or the back colour.
    // The text is drawn in the back colour over the bar and in the bar colour beyond it. Both
    // counts being above 10 shows that the text switches colour at x 100, where the 98 filled
    // pixels starting at x 2 end.
    QFont font("DejaVu Sans");
    font.setPixelSize(18);
    font.setStyleStrategy(QFont::NoAntialias);
    bar_->setFont(font);
    bar_->resize(200, 24);
    bar_->SetDecimals(0);
    bar_->SetPosition(50);  // 98 of 196 pixels: the text "50 %" crosses the end
    const QImage image = Render(bar_);
    int back_in_bar = 0;
    int bar_in_rest = 0;
    for (int y = 2; y < 22; ++y) {
      for (int x = 2; x < 198; ++x) {
        const QColor c = At(image, x, y);
        QVERIFY(c == kBar || c == kBack);
        if (x < 100 && c == kBack) ++back_in_bar;
        if (x >= 100 && c == kBar) ++bar_in_rest;
      }
    }
    QVERIFY(back_in_bar > 10);
    QVERIFY(bar_in_rest > 10);
  }

  // inset is the frame width on each side. The lowered frame alone is 2. No frame is 0. Raised 2,
  // plus a ring of 3, plus lowered 2, is 7.
  void draws_its_frames_data() {
    QTest::addColumn<int>("outer");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("inner");
    QTest::addColumn<int>("inset");
    QTest::newRow("default") << int(PieProgressBar::kLowered) << 0 << int(PieProgressBar::kNoFrame)
                             << 2;
    QTest::newRow("none") << int(PieProgressBar::kNoFrame) << 0 << int(PieProgressBar::kNoFrame)
                          << 0;
    QTest::newRow("raised, rings, lowered")
        << int(PieProgressBar::kRaised) << 3 << int(PieProgressBar::kLowered) << 7;
  }
  void draws_its_frames() {
    QFETCH(int, outer);
    QFETCH(int, width);
    QFETCH(int, inner);
    QFETCH(int, inset);
    const QColor ring(200, 0, 0);
    bar_->resize(60, 30);
    bar_->SetShowText(false);
    // A full bar makes the first and last inner columns the bar colour, so they mark exactly where
    // the frames end.
    bar_->SetPosition(100);
    bar_->SetBorderOuter(static_cast<PieProgressBar::FrameStyle>(outer));
    bar_->SetBorderInner(static_cast<PieProgressBar::FrameStyle>(inner));
    bar_->SetBorderWidth(width);
    bar_->SetBorderColor(ring);
    QCOMPARE(bar_->BarRect(), QRect(inset, inset, 60 - 2 * inset, 30 - 2 * inset));
    const QImage image = Render(bar_);
    const QPalette& pal = bar_->palette();
    const int y = 15;
    QCOMPARE(At(image, inset, y), kBar);
    QCOMPARE(At(image, 59 - inset, y), kBar);
    QVERIFY(inset == 0 || At(image, inset - 1, y) != kBar);
    // A lowered frame is a two-pixel bevel: Dark then ButtonText on the left, Light then Button on
    // the right.
    if (outer == PieProgressBar::kLowered) {
      QCOMPARE(At(image, 0, y).rgb(), pal.color(QPalette::Dark).rgb());
      QCOMPARE(At(image, 59, y).rgb(), pal.color(QPalette::Light).rgb());
      QCOMPARE(At(image, 1, y).rgb(), pal.color(QPalette::ButtonText).rgb());
      QCOMPARE(At(image, 58, y).rgb(), pal.color(QPalette::Button).rgb());
    }
    // A raised frame uses the opposite bevel: Button then Light on the left, ButtonText then Dark
    // on the right. Inside it, width pixels on each side are drawn in the border colour.
    if (outer == PieProgressBar::kRaised) {
      QCOMPARE(At(image, 0, y).rgb(), pal.color(QPalette::Button).rgb());
      QCOMPARE(At(image, 59, y).rgb(), pal.color(QPalette::ButtonText).rgb());
      QCOMPARE(At(image, 1, y).rgb(), pal.color(QPalette::Light).rgb());
      QCOMPARE(At(image, 58, y).rgb(), pal.color(QPalette::Dark).rgb());
      for (int x = 2; x < 2 + width; ++x) {
        QCOMPARE(At(image, x, y), ring);
        QCOMPARE(At(image, 59 - x, y), ring);
      }
    }
  }

  // 50 pixels long: 20 segments would be 2 pixels each, so the bar keeps 10
  // blocks of 5, each outlined in the back colour around 3 pixels of bar.
  void segmented_draws_blocks() {
    bar_->SetBorderOuter(PieProgressBar::kNoFrame);
    bar_->SetShowText(false);
    bar_->SetSmooth(true);
    bar_->resize(50, 12);
    bar_->SetPosition(100);
    QImage image = Render(bar_);
    // After rendering, the count reports the 10 blocks that fit into 50 pixels, not the 20 asked
    // for.
    QCOMPARE(bar_->NumSegments(), 10);
    const int y = 6;
    for (int block = 0; block < 10; ++block) {
      const int x = block * 5;
      QCOMPARE(At(image, x, y), kBack);
      QCOMPARE(CountInRow(image, y, x + 1, x + 4, kBar), 3);
      QCOMPARE(At(image, x + 4, y), kBack);
    }
    // Every block has an outline in the back colour across its top, so row 0 holds no bar pixel.
    QCOMPARE(CountInRow(image, 0, 0, 50, kBar), 0);  // outline across the top

    bar_->SetPosition(55);  // 5.5 blocks: 5 are filled
    image = Render(bar_);
    // The 5 filled blocks give 3 bar pixels each, 15 in all, and all of them lie in the first 25
    // pixels.
    QCOMPARE(CountInRow(image, y, 0, 50, kBar), 15);
    QCOMPARE(CountInRow(image, y, 0, 25, kBar), 15);
    QCOMPARE(bar_->NumSegments(), 10);
  }

  void segmented_vertical_fills_from_the_bottom() {
    bar_->SetBorderOuter(PieProgressBar::kNoFrame);
    bar_->SetShowText(false);
    bar_->SetSmooth(true);
    bar_->resize(12, 73);  // 10 blocks of 7 from y 1, 2 pixels of margin below
    bar_->SetPosition(30);
    const QImage image = Render(bar_);
    QCOMPARE(bar_->NumSegments(), 10);
    // 30 % of 10 blocks is 3 blocks, each with 7 - 2 = 5 bar pixels. The bottom block starts at 1
    // + 9 * 7 = 64, has bar pixels at 65 to 69 and its outline at 70, so the filled blocks run
    // from y 50 to 70.
    QCOMPARE(CountInColumn(image, 6, 0, 73, kBar), 15);
    QCOMPARE(CountInColumn(image, 6, 50, 71, kBar), 15);
    QCOMPARE(At(image, 6, 70), kBack);
    QCOMPARE(At(image, 6, 69), kBar);
  }

  // Fewer pixels than blocks, or no blocks at all: the value still shows, as
  // one bar, and nothing divides by zero.
  void segmented_without_room_shows_one_bar_data() {
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("segments");
    QTest::newRow("8 pixels") << 8 << 20;
    QTest::newRow("no segments") << 40 << 0;
    QTest::newRow("negative segments") << 40 << -4;
  }
  void segmented_without_room_shows_one_bar() {
    QFETCH(int, length);
    QFETCH(int, segments);
    bar_->SetBorderOuter(PieProgressBar::kNoFrame);
    bar_->SetShowText(false);
    bar_->SetSmooth(true);
    bar_->SetNumSegments(segments);
    bar_->resize(length, 6);
    bar_->SetPosition(50);
    const QImage image = Render(bar_);
    // Half the length is filled as one unbroken bar: 8 pixels give 4 and 40 give 20.
    QCOMPARE(CountInRow(image, 3, 0, length, kBar), length / 2);
  }

  void same_value_does_not_repaint() {
    // Flushes the paints queued by showing the window, so the counter starts from what the setters
    // cause.
    QCoreApplication::processEvents();
    PaintCounter paints(bar_);
    bar_->SetPosition(10);  // at once
    QCOMPARE(paints.count(), 1);
    bar_->SetPosition(10);
    bar_->SetMax(100);
    bar_->SetMin(0);
    bar_->SetBarColor(kBar);
    QCoreApplication::processEvents();
    QCOMPARE(paints.count(), 1);
    // A new range repaints at once, while a colour change only schedules a paint. QTRY_COMPARE
    // runs the event loop until that paint arrives.
    bar_->SetMax(200);
    QCOMPARE(paints.count(), 2);
    bar_->SetBarColor(Qt::red);  // later
    QCOMPARE(paints.count(), 2);
    QTRY_COMPARE(paints.count(), 3);
  }

  // Neither SetPosition nor SetMax emits Changed in this sequence, but a new minimum does. It
  // reports the bar and the position, 30, and repeating the same minimum emits nothing.
  void changing_min_reports_the_position() {
    QSignalSpy changes(bar_, &PieProgressBar::Changed);
    bar_->SetPosition(30);
    bar_->SetMax(50);
    QCOMPARE(changes.count(), 0);
    bar_->SetMin(10);
    QCOMPARE(changes.count(), 1);
    QCOMPARE(changes.at(0).at(0).value<QObject*>(), bar_);
    QCOMPARE(changes.at(0).at(1).toDouble(), 30.0);
    bar_->SetMin(10);
    QCOMPARE(changes.count(), 1);
  }

  void right_edge_belongs_to_the_parent() {
    bar_->resize(100, 20);
    // With a width of 100, HitTest is true up to x 87, and the last 12 columns, 88 to 99, are
    // outside it.
    QVERIFY(bar_->HitTest(QPoint(87, 10)));
    QVERIFY(!bar_->HitTest(QPoint(88, 10)));
    QVERIFY(!bar_->HitTest(QPoint(99, 10)));
    QSignalSpy clicks(bar_, &PieProgressBar::Clicked);
    // A press in that strip reaches the parent and emits no Clicked. A press further left emits
    // Clicked and never reaches the parent.
    QTest::mouseClick(bar_, Qt::LeftButton, {}, QPoint(95, 10));
    QCOMPARE(parent_->presses, 1);
    QCOMPARE(clicks.count(), 0);
    QTest::mouseClick(bar_, Qt::LeftButton, {}, QPoint(20, 10));
    QCOMPARE(parent_->presses, 1);
    QCOMPARE(clicks.count(), 1);
  }

 private:
  std::unique_ptr<Parent> parent_;
  // Owned by parent_ through Qt's parent and child ownership, so it is never deleted on its own.
  PieProgressBar* bar_ = nullptr;
};

QTEST_MAIN(PieProgressBarTest)
#include "pie_progress_bar.moc"
