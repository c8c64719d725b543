// The LED: the cell of the picture strip it shows, the parent's colour in its
// transparent pixels, its state rules and the strip shared by all LEDs.

#include "widgets/led_indicator.h"

#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "tests/widgets/widget_test_util.h"
#include "widgets/led_picture_strip.h"

using namespace tovalin;
using tovalin::test::At;
using tovalin::test::PaintCounter;
using tovalin::test::Render;

namespace {

// The tests expect this green wherever the strip has its transparent teal, so seeing it in a
// rendered LED is how they tell a transparent pixel from a painted one.
const QColor kParentColor(10, 200, 30);

// The palette entry alone does not fill the widget; auto-fill makes Qt paint the Window colour
// behind it, which the LED then shows through.
void SetBackground(QWidget* widget, const QColor& color) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, color);
  widget->setPalette(palette);
  widget->setAutoFillBackground(true);
}

}  // namespace

class LedTest : public QObject {
  Q_OBJECT
 private slots:
  // Runs before each test, so every LED created with parent_ as its parent sits on a fresh 100 x
  // 60 parent filled with kParentColor.
  void init() {
    parent_ = std::make_unique<QWidget>();
    SetBackground(parent_.get(), kParentColor);
    parent_->resize(100, 60);
  }
  // Deleting the parent also deletes every LED made with it as parent, so no LED from one test is
  // still alive when strip_lives_exactly_while_an_led_does checks that no strip exists.
  void cleanup() { parent_.reset(); }

  // The strip is 2 columns of 12-pixel cells by 4 rows of 13-pixel cells, 24 x 52 in all, and
  // column 1 holds the lit lamp. A cell starts at (column * 12, row * 13): row 2, column 1 starts
  // at (12, 26), and its centre (6, 7) is at (18, 33).
  void strip_has_the_cell_layout() {
    const QImage strip = MakeLedPictureStrip();
    QCOMPARE(strip.size(), QSize(24, 52));
    QCOMPARE(At(strip, 0, 51), kLedTeal);
    for (int row = 0; row < 4; ++row) {
      for (int column = 0; column < 2; ++column) {
        const int left = column * 12;
        const int top = row * 13;
        QCOMPARE(At(strip, left, top), kLedTeal);  // corners show through
        QCOMPARE(At(strip, left + 11, top + 12), kLedTeal);
        QCOMPARE(At(strip, left + 6, top + 7), LedLampColor(row, column == 1));  // inside
        QVERIFY(At(strip, left + 1, top + 6) != kLedTeal);                       // bezel
      }
    }
  }

  // Each row names the strip cell its state must show. Red, green and yellow use rows 0 to 2, and
  // column 1 means lit. A disabled LED always uses row 3, column 0, whatever its colour or lit
  // state.
  void paints_the_cell_of_its_state_data() {
    QTest::addColumn<bool>("lit");
    QTest::addColumn<int>("color");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("row");
    QTest::newRow("red out") << false << int(LedIndicator::kRed) << true << 0 << 0;
    QTest::newRow("red lit") << true << int(LedIndicator::kRed) << true << 1 << 0;
    QTest::newRow("green lit") << true << int(LedIndicator::kGreen) << true << 1 << 1;
    QTest::newRow("yellow out") << false << int(LedIndicator::kYellow) << true << 0 << 2;
    QTest::newRow("yellow lit") << true << int(LedIndicator::kYellow) << true << 1 << 2;
    QTest::newRow("disabled lit green") << true << int(LedIndicator::kGreen) << false << 0 << 3;
    QTest::newRow("disabled out red") << false << int(LedIndicator::kRed) << false << 0 << 3;
  }
  void paints_the_cell_of_its_state() {
    QFETCH(bool, lit);
    QFETCH(int, color);
    QFETCH(bool, enabled);
    QFETCH(int, column);
    QFETCH(int, row);
    auto* led = new LedIndicator(parent_.get());
    led->move(7, 9);
    parent_->show();
    // The LED is grabbed only after the parent is exposed, so its transparent pixels can pick up
    // the parent's filled background.
    QVERIFY(QTest::qWaitForWindowExposed(parent_.get()));
    led->SetColor(static_cast<LedIndicator::LampColor>(color));
    led->SetLit(lit);
    led->setEnabled(enabled);

    const QImage image = Render(led);
    QCOMPARE(image.size(), QSize(12, 13));
    const QImage strip = MakeLedPictureStrip();
    for (int y = 0; y < 13; ++y) {
      for (int x = 0; x < 12; ++x) {
        QColor expected = At(strip, column * 12 + x, row * 13 + y);
        // A teal pixel in the strip must come out as the parent's colour. Every other pixel must
        // match the strip exactly.
        if (expected == kLedTeal) expected = kParentColor;
        QVERIFY2(At(image, x, y) == expected, qPrintable(QString("pixel %1,%2").arg(x).arg(y)));
      }
    }
    QCOMPARE(At(image, 0, 0), kParentColor);
    QCOMPARE(At(image, 11, 12), kParentColor);
    // In the disabled row the centre is expected in the parent's colour. Other rows show the lamp
    // colour for the row and the lit state.
    const QColor inside = row == kLedDisabledRow ? kParentColor : LedLampColor(row, lit);
    QCOMPARE(At(image, 6, 7), inside);
  }

  // The colour changes after the LED is shown, and the next render must already show it at the
  // corner.
  void follows_the_parents_colour() {
    auto* led = new LedIndicator(parent_.get());
    parent_->show();
    QVERIFY(QTest::qWaitForWindowExposed(parent_.get()));
    const QColor other(200, 20, 90);
    SetBackground(parent_.get(), other);
    QCOMPARE(At(Render(led), 0, 0), other);
  }

  void same_value_neither_paints_nor_reports() {
    auto* led = new LedIndicator(parent_.get());
    parent_->show();
    QVERIFY(QTest::qWaitForWindowExposed(parent_.get()));
    // Flushes the paints that showing the window queued, so the counter sees only what the setters
    // cause.
    QCoreApplication::processEvents();
    PaintCounter paints(led);
    QSignalSpy changes(led, &LedIndicator::StateChanged);

    led->SetLit(true);  // painted at once, before any event runs
    QCOMPARE(paints.count(), 1);
    QCOMPARE(changes.count(), 1);
    QCOMPARE(changes.at(0).at(0).value<LedIndicator*>(), led);
    led->SetLit(true);
    // Red is the default, as keeps_its_size shows, so this changes nothing and neither paints nor
    // signals.
    led->SetColor(LedIndicator::kRed);
    QCoreApplication::processEvents();
    QCOMPARE(paints.count(), 1);
    QCOMPARE(changes.count(), 1);

    led->SetColor(LedIndicator::kYellow);
    QCOMPARE(paints.count(), 2);
    QCOMPARE(changes.count(), 2);
    // Disabling through QWidget's own setter still counts as a state change and emits
    // StateChanged.
    led->setEnabled(false);
    QCOMPARE(changes.count(), 3);
  }

  // The size is fixed at 12 x 13, one strip cell. resize and setGeometry keep only the position,
  // so (5, 6, 40, 2) becomes (5, 6, 12, 13).
  void keeps_its_size() {
    LedIndicator led;
    QCOMPARE(led.size(), QSize(12, 13));
    led.resize(20, 13);
    QCOMPARE(led.size(), QSize(12, 13));
    led.setGeometry(5, 6, 40, 2);
    QCOMPARE(led.geometry(), QRect(5, 6, 12, 13));
    QVERIFY(!led.Lit());
    QCOMPARE(led.Color(), LedIndicator::kRed);
  }

  // Three LEDs load the strip only once (loads + 1), and it counts the LEDs using it. It goes away
  // only when the last one is destroyed, whatever the order, and the next LED loads it again.
  // These LEDs have no parent, so each unique_ptr decides when its LED dies.
  void strip_lives_exactly_while_an_led_does() {
    QVERIFY(SharedLedStrip::Instance() == nullptr);
    const int loads = SharedLedStrip::LoadCount();
    auto a = std::make_unique<LedIndicator>();
    auto b = std::make_unique<LedIndicator>();
    auto c = std::make_unique<LedIndicator>();
    QCOMPARE(SharedLedStrip::LoadCount(), loads + 1);
    QVERIFY(SharedLedStrip::Instance() != nullptr);
    QCOMPARE(SharedLedStrip::Instance()->LedCount(), 3);
    a.reset();
    c.reset();
    QVERIFY(SharedLedStrip::Instance() != nullptr);
    QCOMPARE(SharedLedStrip::Instance()->LedCount(), 1);
    b.reset();
    QVERIFY(SharedLedStrip::Instance() == nullptr);
    LedIndicator again;
    QCOMPARE(SharedLedStrip::LoadCount(), loads + 2);
    QCOMPARE(SharedLedStrip::Instance()->TransparentColor(), kLedTeal.rgb());
  }

 private:
  std::unique_ptr<QWidget> parent_;
};

// QTEST_MAIN creates the application and runs each private slot, with init and cleanup around
// every test.
QTEST_MAIN(LedTest)
#include "led.moc"
