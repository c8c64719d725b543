// The hover button: its three looks on rendered images, the one-pixel shift
// of the pressed look, glyph transparency, the order of a complete click and
// a disabled button that raises nothing.

#include "widgets/hover_button.h"

#include <QEnterEvent>
#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "tests/widgets/widget_test_util.h"

using namespace tovalin;
using tovalin::test::At;
using tovalin::test::Render;
using Look = HoverButton::Look;

namespace {

// These are the border and hover colours a new button starts with. The hover colour also serves as
// the default pressed fill.
const QColor kBorder(153, 143, 130);
const QColor kOver(216, 190, 10);
const QColor kFill(230, 230, 230);
const QColor kRed(255, 0, 0);
const QColor kWhite(255, 255, 255);

// sendEvent delivers the enter event synchronously, so the look has changed before the next line
// checks it, wherever the real pointer is.
void Enter(QWidget* widget) {
  const QPointF local(5, 5);
  QEnterEvent event(local, local, widget->mapToGlobal(local));
  QCoreApplication::sendEvent(widget, &event);
}

void Leave(QWidget* widget) {
  QEvent event(QEvent::Leave);
  QCoreApplication::sendEvent(widget, &event);
}

// An 8 x 6 glyph on white: a red square with one white pixel in its middle.
QImage Glyph() {
  // The top-left pixel is white, so every white pixel, including the one at (3, 2) inside the
  // square, takes the glyph's transparent colour.
  QImage glyph(8, 6, QImage::Format_RGB32);
  glyph.fill(kWhite);
  for (int y = 1; y < 5; ++y)
    for (int x = 2; x < 6; ++x) glyph.setPixel(x, y, kRed.rgb());
  glyph.setPixel(3, 2, kWhite.rgb());
  return glyph;
}

// The four sides of the button: left, top, right and bottom, sampled away
// from the corners.
struct Edges {
  QColor left, top, right, bottom;
};
// On the default 86 x 22 button the samples are (0, 11), (43, 0), (85, 11) and (43, 21).
Edges EdgesOf(const QImage& image) {
  const int w = image.width();
  const int h = image.height();
  return {At(image, 0, h / 2), At(image, w / 2, 0), At(image, w - 1, h / 2),
          At(image, w / 2, h - 1)};
}

}  // namespace

class HoverButtonTest : public QObject {
  Q_OBJECT
 private slots:
  // Each test gets a fresh parent and button, placed and filled alike. It waits for exposure so
  // that rendering shows real painting.
  void init() {
    parent_ = std::make_unique<QWidget>();
    parent_->resize(200, 100);
    button_ = new HoverButton(parent_.get());
    button_->move(20, 30);
    button_->SetColor(kFill);
    parent_->show();
    QVERIFY(QTest::qWaitForWindowExposed(parent_.get()));
  }
  // Destroying the parent also deletes the button, because the button is its Qt child.
  void cleanup() { parent_.reset(); }

  // The caption follows the object name until SetCaption is called; after that, a rename no longer
  // changes it. A button without a parent has an empty caption despite its name.
  void defaults_and_caption_from_the_name() {
    QCOMPARE(button_->size(), QSize(86, 22));
    QCOMPARE(button_->ColorBorder(), kBorder);
    QCOMPARE(button_->ColorOver(), kOver);
    QCOMPARE(button_->ColorDown(), kOver);
    QCOMPARE(button_->ColorOverCaption(), QColor(0, 0, 0));
    QCOMPARE(button_->font().family(), QString("Arial"));
    QVERIFY(button_->ShowCaption());
    QVERIFY(button_->Glyph().isNull());

    button_->setObjectName("EncartaButton1");
    QCOMPARE(button_->Caption(), QString("EncartaButton1"));
    button_->SetCaption("Go");
    button_->setObjectName("Renamed");
    QCOMPARE(button_->Caption(), QString("Go"));
    HoverButton orphan;
    orphan.setObjectName("NoParent");
    QCOMPARE(orphan.Caption(), QString());
  }

  // Normal: all four sides are in the border colour, with the fill inside. Hover: the light edge
  // is on the left and top and the dark edge on the right and bottom. Pressed: the edges swap and
  // the fill is ColorDown. A release and a leave return the button to normal.
  void each_look_has_its_fill_and_edges() {
    button_->SetCaption("Go");
    QImage image = Render(button_);
    const Edges normal = EdgesOf(image);
    QCOMPARE(normal.left, kBorder);
    QCOMPARE(normal.top, kBorder);
    QCOMPARE(normal.right, kBorder);
    QCOMPARE(normal.bottom, kBorder);
    QCOMPARE(At(image, 2, 2), kFill);

    Enter(button_);
    QCOMPARE(button_->CurrentLook(), Look::kHover);
    image = Render(button_);
    const Edges raised = EdgesOf(image);
    QCOMPARE(raised.left, HoverButton::kEdgeLight);
    QCOMPARE(raised.top, HoverButton::kEdgeLight);
    QCOMPARE(raised.right, HoverButton::kEdgeDark);
    QCOMPARE(raised.bottom, HoverButton::kEdgeDark);
    // At the bottom-left and top-right corners the dark edge is drawn over the light one.
    QCOMPARE(At(image, 0, 0), HoverButton::kEdgeLight);
    QCOMPARE(At(image, 0, 21), HoverButton::kEdgeDark);
    QCOMPARE(At(image, 85, 0), HoverButton::kEdgeDark);
    QCOMPARE(At(image, 2, 2), kOver);

    button_->SetColorDown(QColor(1, 2, 3));
    QTest::mousePress(button_, Qt::LeftButton, {}, QPoint(10, 10));
    QCOMPARE(button_->CurrentLook(), Look::kPressed);
    image = Render(button_);
    const Edges sunken = EdgesOf(image);
    QCOMPARE(sunken.left, HoverButton::kEdgeDark);
    QCOMPARE(sunken.top, HoverButton::kEdgeDark);
    QCOMPARE(sunken.right, HoverButton::kEdgeLight);
    QCOMPARE(sunken.bottom, HoverButton::kEdgeLight);
    QCOMPARE(At(image, 2, 2), QColor(1, 2, 3));

    QTest::mouseRelease(button_, Qt::LeftButton, {}, QPoint(10, 10));
    Leave(button_);
    QCOMPARE(button_->CurrentLook(), Look::kNormal);
    QCOMPARE(EdgesOf(Render(button_)).left, kBorder);
  }

  // The glyph and the caption move one pixel right and down; everything else
  // stays where it was.
  void pressed_look_shifts_the_content_data() {
    QTest::addColumn<bool>("caption");
    QTest::addColumn<bool>("glyph");
    QTest::newRow("caption") << true << false;
    QTest::newRow("glyph and caption") << true << true;
    QTest::newRow("glyph") << false << true;
  }
  // The rows cover a caption alone, a glyph alone and both, so each kind of content is checked for
  // the shift.
  void pressed_look_shifts_the_content() {
    QFETCH(bool, caption);
    QFETCH(bool, glyph);
    button_->SetCaption("Close");
    button_->SetShowCaption(caption);
    if (glyph) button_->SetGlyph(Glyph());
    Enter(button_);
    const QImage hover = Render(button_);
    QTest::mousePress(button_, Qt::LeftButton, {}, QPoint(10, 10));
    const QImage pressed = Render(button_);

    const int w = hover.width();
    const int h = hover.height();
    int content = 0;
    // The bounds stop at w - 2 and h - 2, so the shifted pixel x + 1, y + 1 stays inside the
    // one-pixel edge.
    for (int y = 1; y < h - 2; ++y) {
      for (int x = 1; x < w - 2; ++x) {
        QCOMPARE(At(pressed, x + 1, y + 1), At(hover, x, y));
        content += At(hover, x, y) != kOver ? 1 : 0;
      }
    }
    // More than 10 non-fill pixels prove that the comparison covered real content, not just fill
    // against fill.
    QVERIFY(content > 10);
    // After the shift, column 1 of the pressed image holds only fill.
    for (int y = 1; y < h - 1; ++y) QCOMPARE(At(pressed, 1, y), kOver);  // fill stays
    QCOMPARE(At(pressed, 0, h / 2), HoverButton::kEdgeDark);
    QCOMPARE(At(hover, 0, h / 2), HoverButton::kEdgeLight);
  }

  // QTRY_VERIFY waits until the glyph is stored at its full 8 x 6 size.
  void glyph_colour_of_its_top_left_pixel_is_transparent() {
    button_->SetShowCaption(false);
    button_->SetGlyph(Glyph());
    QTRY_VERIFY(button_->Glyph().size() == QSize(8, 6));
    const QImage image = Render(button_);
    // The glyph is centred: left 43 - 4 = 39, top 11 - 3 = 8. Red pixels are drawn red, and pixels
    // in the top-left colour show the button fill.
    const int left = 86 / 2 - 8 / 2;
    const int top = 22 / 2 - 6 / 2;
    for (int y = 0; y < 6; ++y) {
      for (int x = 0; x < 8; ++x) {
        const bool red = Glyph().pixel(x, y) == kRed.rgb();
        QCOMPARE(At(image, left + x, top + y), red ? kRed : kFill);
      }
    }
  }

  // Hover, pressed, normal while Clicked runs, hover again.
  void complete_click_shows_each_look_in_order() {
    // Each entry records the look as the signal fires. Clicked runs while the look is normal and
    // the border is drawn. MouseReleased comes after it, with the left button (1) and the release
    // point 11,12.
    QStringList order;
    connect(button_, &HoverButton::MousePressed, this,
            [&] { order << QString("down %1").arg(int(button_->CurrentLook())); });
    connect(button_, &HoverButton::Clicked, this, [&](QObject* sender) {
      QCOMPARE(sender, button_);
      order << QString("click %1").arg(int(button_->CurrentLook()));
      QCOMPARE(EdgesOf(Render(button_)).left, kBorder);
    });
    connect(button_, &HoverButton::MouseReleased, this,
            [&](QObject*, Qt::MouseButton button, Qt::KeyboardModifiers, int x, int y) {
              order << QString("up %1 %2,%3").arg(int(button)).arg(x).arg(y);
            });
    Enter(button_);
    QTest::mousePress(button_, Qt::LeftButton, {}, QPoint(10, 12));
    QCOMPARE(button_->CurrentLook(), Look::kPressed);
    QTest::mouseRelease(button_, Qt::LeftButton, {}, QPoint(11, 12));
    QCOMPARE(order, QStringList({"down 1", "click 0", "up 1 11,12"}));
    QCOMPARE(button_->CurrentLook(), Look::kHover);
    QCOMPARE(EdgesOf(Render(button_)).left, HoverButton::kEdgeLight);
  }

  // Releasing at x 150, past the 86-pixel width, raises MouseReleased but not Clicked, and leaves
  // the look off hover until Leave restores normal.
  void release_outside_raises_only_mouse_up() {
    QSignalSpy clicks(button_, &HoverButton::Clicked);
    QSignalSpy ups(button_, &HoverButton::MouseReleased);
    Enter(button_);
    QTest::mousePress(button_, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseRelease(button_, Qt::LeftButton, {}, QPoint(150, 10));
    QCOMPARE(ups.count(), 1);
    QCOMPARE(clicks.count(), 0);
    QVERIFY(button_->CurrentLook() != Look::kHover);
    Leave(button_);
    QCOMPARE(button_->CurrentLook(), Look::kNormal);
  }

  // A right click raises no signal and leaves the hover look.
  void right_button_changes_nothing() {
    QSignalSpy downs(button_, &HoverButton::MousePressed);
    QSignalSpy clicks(button_, &HoverButton::Clicked);
    Enter(button_);
    QTest::mouseClick(button_, Qt::RightButton, {}, QPoint(10, 10));
    QCOMPARE(button_->CurrentLook(), Look::kHover);
    QCOMPARE(downs.count(), 0);
    QCOMPARE(clicks.count(), 0);
  }

  // Disabling while hovered drops the look to normal. Further enters, clicks and a press sent
  // straight to the widget raise no signal and draw only the normal look.
  void disabled_button_draws_normal_and_raises_nothing() {
    QSignalSpy downs(button_, &HoverButton::MousePressed);
    QSignalSpy ups(button_, &HoverButton::MouseReleased);
    QSignalSpy clicks(button_, &HoverButton::Clicked);
    Enter(button_);
    button_->setEnabled(false);  // also while hovered
    QCOMPARE(button_->CurrentLook(), Look::kNormal);
    Enter(button_);
    QTest::mouseClick(button_, Qt::LeftButton, {}, QPoint(10, 10));
    // The widget's own handlers too, as a disabled control may still be sent
    // events directly.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10),
                      button_->mapToGlobal(QPointF(10, 10)), Qt::LeftButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(button_, &press);
    QCOMPARE(downs.count() + ups.count() + clicks.count(), 0);
    QCOMPARE(button_->CurrentLook(), Look::kNormal);
    const QImage image = Render(button_);
    QCOMPARE(EdgesOf(image).left, kBorder);
    QCOMPARE(At(image, 2, 2), kFill);
    Leave(button_);
    QCOMPARE(button_->CurrentLook(), Look::kNormal);
  }

 private:
  // The parent owns the button, and button_ is a plain pointer that is never deleted directly.
  std::unique_ptr<QWidget> parent_;
  HoverButton* button_ = nullptr;
};

QTEST_MAIN(HoverButtonTest)
#include "hover_button.moc"
