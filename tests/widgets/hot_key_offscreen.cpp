// The hot key's translation of its combination, and its silent failure on a
// platform without global hot keys. The key presses themselves are tested
// under a real X server (tests/widgets_x11).

#include <X11/keysym.h>
#include <QSignalSpy>
#include <QTest>

#include "widgets/global_hot_key.h"
#include "widgets/hot_key_codes.h"

using namespace tovalin;

class HotKeyOffscreenTest : public QObject {
  Q_OBJECT
 private slots:
  // The low byte is the key. Bit 0x4000 maps to Control, 0x2000 to Shift and 0x8000 to Mod1. Bits
  // 0x1F00 are dropped, so 0x1F41 gives no modifier.
  void translates_modifiers_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("none") << 0x0041 << 0;
    QTest::newRow("ctrl") << 0x4041 << int(kX11Control);
    QTest::newRow("shift") << 0x2041 << int(kX11Shift);
    QTest::newRow("alt") << 0x8041 << int(kX11Mod1);
    QTest::newRow("all three") << 0xE070 << int(kX11Shift | kX11Control | kX11Mod1);
    QTest::newRow("bits 8-12 ignored") << 0x1F41 << 0;
  }
  void translates_modifiers() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QCOMPARE(int(HotKeyModifiersToX11(quint16(key))), modifiers);
  }

  // Letter codes 0x41 to 0x5A give lower-case keysyms. Zero and an unassigned code give 0. 0x61 is
  // not a letter code here and maps to keypad 1.
  void translates_virtual_keys_data() {
    QTest::addColumn<int>("vk");
    QTest::addColumn<quint32>("keysym");
    QTest::newRow("A") << 0x41 << quint32(XK_a);
    QTest::newRow("Z") << 0x5A << quint32(XK_z);
    QTest::newRow("0") << 0x30 << quint32(XK_0);
    QTest::newRow("9") << 0x39 << quint32(XK_9);
    QTest::newRow("F1") << 0x70 << quint32(XK_F1);
    QTest::newRow("F12") << 0x7B << quint32(XK_F12);
    QTest::newRow("keypad 5") << 0x65 << quint32(XK_KP_5);
    QTest::newRow("space") << 0x20 << quint32(XK_space);
    QTest::newRow("home") << 0x24 << quint32(XK_Home);
    QTest::newRow("bracket") << 0xDB << quint32(XK_bracketleft);
    QTest::newRow("no key") << 0x00 << quint32(0);
    QTest::newRow("unassigned") << 0x07 << quint32(0);
    QTest::newRow("lower case letter code") << 0x61 << quint32(XK_KP_1);
  }
  void translates_virtual_keys() {
    QFETCH(int, vk);
    QFETCH(quint32, keysym);
    QCOMPARE(VirtualKeyToKeysym(vk), keysym);
  }

  // Without global hot keys the object is enabled and stores the key it is given, but neither
  // SetKey nor toggling SetEnabled registers it. Triggered never fires.
  void without_global_hot_keys_it_stays_unregistered() {
    GlobalHotKey hot_key;
    QSignalSpy fired(&hot_key, &GlobalHotKey::Triggered);
    QVERIFY(hot_key.Enabled());
    QCOMPARE(hot_key.Key(), 0);
    hot_key.SetKey(0x4041);
    QCOMPARE(hot_key.Key(), 0x4041);
    QVERIFY(!hot_key.IsRegistered());
    hot_key.SetEnabled(false);
    hot_key.SetEnabled(true);
    QVERIFY(!hot_key.IsRegistered());
    QCOMPARE(fired.count(), 0);
  }
};

QTEST_MAIN(HotKeyOffscreenTest)
#include "hot_key_offscreen.moc"
