// A screenshot of each control in each state, taken from a real X server so
// that a person can look at them: <build>/screenshots/gallery.png (the whole
// window as the server shows it), gallery_x4.png (the same, four times
// larger) and one picture per control and state. The test also checks that
// the server shows exactly what each control draws.

#include <QDir>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>
#include <vector>

#include "widgets/hover_button.h"
#include "widgets/led_indicator.h"
#include "widgets/led_picture_strip.h"
#include "widgets/pie_progress_bar.h"

using namespace tovalin;

namespace {

const QColor kNavy(0, 0, 128);

struct Shot {
  QString name;
  QWidget* widget;
};

QImage ToRgb(const QImage& image) { return image.convertToFormat(QImage::Format_RGB32); }

}  // namespace

class ScreenshotsTest : public QObject {
  Q_OBJECT
 private slots:
  void every_control_in_every_state() {
    QWidget window;
    window.setWindowTitle("Tovalin widgets");
    window.resize(560, 250);
    window.move(0, 0);
    std::vector<Shot> shots;

    // LEDs: out and lit in each colour, then disabled.
    const char* colours[] = {"red", "green", "yellow"};
    int x = 10;
    for (int c = 0; c < 3; ++c) {
      for (int lit = 0; lit < 2; ++lit) {
        auto* led = new LedIndicator(&window);
        led->move(x, 10);
        led->SetColor(static_cast<LedIndicator::LampColor>(c));
        led->SetLit(lit == 1);
        shots.push_back({QString("led_%1_%2").arg(colours[c], lit ? "lit" : "out"), led});
        x += 20;
      }
    }
    auto* disabled_led = new LedIndicator(&window);
    disabled_led->move(x, 10);
    disabled_led->SetLit(true);
    disabled_led->setEnabled(false);
    shots.push_back({"led_disabled", disabled_led});

    // Progress bars: the window's own kind at three values, then the other
    // modes and frames.
    const auto make_bar = [&](const QString& name, QRect geometry, double position) {
      auto* bar = new PieProgressBar(&window);
      bar->setGeometry(geometry);
      bar->SetBarColor(kNavy);
      bar->SetDecimals(0);
      bar->SetPosition(position);
      if (geometry.height() <= 20) {  // the window's small bars have a small font
        QFont font = bar->font();
        font.setPixelSize(9);
        bar->setFont(font);
      }
      shots.push_back({name, bar});
      return bar;
    };
    make_bar("bar_0", QRect(10, 40, 33, 20), 0);
    make_bar("bar_45", QRect(50, 40, 33, 20), 45);
    make_bar("bar_100", QRect(90, 40, 33, 20), 100);
    make_bar("bar_wide_62", QRect(130, 40, 200, 24), 62.5)->SetDecimals(1);
    make_bar("bar_vertical_45", QRect(340, 10, 24, 80), 45);
    auto* segmented = make_bar("bar_segmented_60", QRect(10, 75, 160, 20), 60);
    segmented->SetSmooth(true);
    auto* framed = make_bar("bar_raised_rings_30", QRect(180, 75, 150, 26), 30);
    framed->SetBorderOuter(PieProgressBar::kRaised);
    framed->SetBorderWidth(2);
    framed->SetBorderColor(QColor(160, 160, 160));
    framed->SetBorderInner(PieProgressBar::kLowered);
    make_bar("bar_min_equals_max", QRect(380, 40, 60, 20), 5)->SetMax(0);

    // Hover buttons: each look, with and without a glyph, and disabled.
    QImage glyph(12, 12, QImage::Format_RGB32);
    glyph.fill(Qt::white);
    for (int i = 2; i < 10; ++i) {
      glyph.setPixel(i, i, qRgb(200, 0, 0));
      glyph.setPixel(11 - i, i, qRgb(200, 0, 0));
    }
    int y = 115;
    const auto make_button = [&](const QString& name, int left, bool with_glyph) {
      auto* button = new HoverButton(&window);
      button->move(left, y);
      button->SetCaption(with_glyph ? "Close" : "Go");
      if (with_glyph) button->SetGlyph(glyph);
      shots.push_back({name, button});
      return button;
    };
    for (int with_glyph = 0; with_glyph < 2; ++with_glyph) {
      const QString kind = with_glyph ? "button_glyph_" : "button_";
      make_button(kind + "normal", 10, with_glyph);
      Hover(make_button(kind + "hover", 110, with_glyph));
      Press(make_button(kind + "pressed", 210, with_glyph));
      make_button(kind + "disabled", 310, with_glyph)->setEnabled(false);
      y += 35;
    }

    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QScreen* screen = QGuiApplication::primaryScreen();
    QVERIFY(screen != nullptr);

    // The server shows what every control draws.
    QImage gallery;
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
          gallery = ToRgb(screen->grabWindow(window.winId()).toImage());
          for (const Shot& shot : shots) {
            const QImage own = ToRgb(shot.widget->grab().toImage());
            if (gallery.copy(shot.widget->geometry()) != own) return false;
          }
          return true;
        }(),
        5000);

    const QDir dir(TOVALIN_SCREENSHOT_DIR);
    QVERIFY(dir.mkpath("."));
    QVERIFY(gallery.save(dir.filePath("gallery.png")));
    QVERIFY(gallery.scaled(gallery.size() * 4, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                .save(dir.filePath("gallery_x4.png")));
    for (const Shot& shot : shots) {
      QVERIFY(gallery.copy(shot.widget->geometry()).save(dir.filePath(shot.name + ".png")));
    }
    const QImage strip = MakeLedPictureStrip();
    QVERIFY(strip.scaled(strip.size() * 8, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                .save(dir.filePath("led_pics_x8.png")));
    qInfo("screenshots in %s", qPrintable(dir.absolutePath()));
  }

 private:
  static void Hover(QWidget* widget) {
    const QPointF local(5, 5);
    QEnterEvent event(local, local, widget->mapToGlobal(local));
    QCoreApplication::sendEvent(widget, &event);
  }
  static void Press(QWidget* widget) {
    Hover(widget);
    QTest::mousePress(widget, Qt::LeftButton, {}, QPoint(5, 5));
  }
};

QTEST_MAIN(ScreenshotsTest)
#include "screenshots.moc"
