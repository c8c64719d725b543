// The hot key end to end under a real X server (run by
// tests/widgets/run_under_xvfb.sh): combinations are pressed with xdotool,
// which goes through the server like a keyboard.
//
// That a key press raised nothing is shown without waiting a fixed time: a
// second hot key, the sentinel, is pressed right after, and since the server
// delivers events in order, the sentinel's event arriving means that any
// event of the first press would have arrived before it.

#include <X11/keysym.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <QGuiApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <cstdlib>
#include <memory>

#include "widgets/global_hot_key.h"
#include "widgets/hot_key_codes.h"

using namespace tovalin;

namespace {

constexpr int kCtrlA = 0x4041;
constexpr int kCtrlB = 0x4042;  // the sentinel
constexpr int kCtrlD = 0x4044;  // held by another client
constexpr int kShiftAltF5 = 0xA074;
constexpr int kWait = 5000;

// A connection of the test's own, standing for another program on the same
// desktop.
class OtherClient {
 public:
  OtherClient() : connection_(xcb_connect(nullptr, nullptr)) {}
  ~OtherClient() { xcb_disconnect(connection_); }
  bool ok() const { return xcb_connection_has_error(connection_) == 0; }
  xcb_window_t root() const {
    return xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
  }

  xcb_keycode_t Keycode(xcb_keysym_t keysym) const {
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(connection_);
    xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, keysym);
    const xcb_keycode_t code = codes != nullptr ? codes[0] : 0;
    std::free(codes);
    xcb_key_symbols_free(symbols);
    return code;
  }
  bool Grab(xcb_keycode_t keycode, uint16_t modifiers) {
    const auto cookie = xcb_grab_key_checked(connection_, 0, root(), modifiers, keycode,
                                             XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    xcb_generic_error_t* error = xcb_request_check(connection_, cookie);
    std::free(error);
    return error == nullptr;
  }
  void Ungrab(xcb_keycode_t keycode, uint16_t modifiers) {
    xcb_ungrab_key(connection_, keycode, root(), modifiers);
    xcb_flush(connection_);
  }
  // The modifier and lock state of the keyboard as the server has it.
  uint16_t ModifierState() const {
    auto* reply =
        xcb_query_pointer_reply(connection_, xcb_query_pointer(connection_, root()), nullptr);
    const uint16_t mask = reply != nullptr ? reply->mask : 0;
    std::free(reply);
    return mask;
  }

 private:
  xcb_connection_t* connection_;
};

bool Press(const QString& combination) {
  return QProcess::execute("xdotool", {"key", combination}) == 0;
}

}  // namespace

class HotKeyX11Test : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() {
    QCOMPARE(QGuiApplication::platformName(), QString("xcb"));
    QVERIFY2(!QStandardPaths::findExecutable("xdotool").isEmpty(), "xdotool is not installed");
    QVERIFY(other_.ok());
    sentinel_ = std::make_unique<GlobalHotKey>();
    sentinel_->SetKey(kCtrlB);
    QVERIFY(sentinel_->IsRegistered());
  }
  void cleanupTestCase() { sentinel_.reset(); }

  void registers_ctrl_a_with_the_control_modifier() {
    GlobalHotKey hot_key;
    QVERIFY(!hot_key.IsRegistered());  // Key 0 names no combination
    hot_key.SetEnabled(true);
    QVERIFY(!hot_key.IsRegistered());
    QCOMPARE(hot_key.Grab().keycode, 0u);

    hot_key.SetKey(kCtrlA);
    QVERIFY(hot_key.IsRegistered());
    QCOMPARE(hot_key.Grab().keycode, quint32(other_.Keycode(XK_a)));
    QCOMPARE(hot_key.Grab().modifiers, quint16(XCB_MOD_MASK_CONTROL));
  }

  void fires_once_per_press() {
    GlobalHotKey hot_key;
    QSignalSpy fired(&hot_key, &GlobalHotKey::Triggered);
    hot_key.SetKey(kCtrlA);
    QVERIFY(Press("ctrl+a"));
    QVERIFY(fired.wait(kWait));
    PressSentinel();
    QCOMPARE(fired.count(), 1);
    QCOMPARE(fired.at(0).at(0).value<QObject*>(), &hot_key);

    // Without Ctrl, or with another modifier added, it is another combination.
    QVERIFY(Press("a"));
    QVERIFY(Press("ctrl+shift+a"));
    PressSentinel();
    QCOMPARE(fired.count(), 1);

    QVERIFY(Press("shift+alt+F5"));  // not this key
    hot_key.SetKey(kShiftAltF5);
    QVERIFY(Press("shift+alt+F5"));
    QVERIFY(fired.wait(kWait));
    PressSentinel();
    QCOMPARE(fired.count(), 2);
  }

  void disabled_or_changed_keys_stay_silent() {
    GlobalHotKey hot_key;
    QSignalSpy fired(&hot_key, &GlobalHotKey::Triggered);
    hot_key.SetKey(kCtrlA);
    hot_key.SetEnabled(false);
    QVERIFY(!hot_key.IsRegistered());
    QVERIFY(Press("ctrl+a"));
    PressSentinel();
    QCOMPARE(fired.count(), 0);

    hot_key.SetKey(0x4045);  // still disabled: nothing registered
    QVERIFY(!hot_key.IsRegistered());
    hot_key.SetKey(kCtrlA);
    hot_key.SetEnabled(true);
    QVERIFY(hot_key.IsRegistered());
    QVERIFY(Press("ctrl+a"));
    QVERIFY(fired.wait(kWait));

    hot_key.SetKey(0x4043);  // the old combination is given back
    QVERIFY(Press("ctrl+a"));
    PressSentinel();
    QCOMPARE(fired.count(), 1);
    QVERIFY(other_.Grab(other_.Keycode(XK_a), XCB_MOD_MASK_CONTROL));
    other_.Ungrab(other_.Keycode(XK_a), XCB_MOD_MASK_CONTROL);
  }

  void destroyed_key_is_given_back() {
    {
      GlobalHotKey hot_key;
      hot_key.SetKey(0x4046);
      QVERIFY(hot_key.IsRegistered());
    }
    QVERIFY(other_.Grab(other_.Keycode(XK_f), XCB_MOD_MASK_CONTROL));
    other_.Ungrab(other_.Keycode(XK_f), XCB_MOD_MASK_CONTROL);
  }

  void works_whatever_lock_is_on_data() {
    QTest::addColumn<QString>("lock");
    QTest::addColumn<int>("mask");
    QTest::newRow("NumLock") << "Num_Lock" << int(XCB_MOD_MASK_2);
    QTest::newRow("CapsLock") << "Caps_Lock" << int(XCB_MOD_MASK_LOCK);
  }
  void works_whatever_lock_is_on() {
    QFETCH(QString, lock);
    QFETCH(int, mask);
    GlobalHotKey hot_key;
    QSignalSpy fired(&hot_key, &GlobalHotKey::Triggered);
    hot_key.SetKey(0x4047);
    QVERIFY(Press(lock));
    QVERIFY(other_.ModifierState() & mask);
    QVERIFY(Press("ctrl+g"));
    const bool arrived = fired.wait(kWait);
    QVERIFY(Press(lock));
    QVERIFY(!(other_.ModifierState() & mask));
    QVERIFY(arrived);
  }

  void combination_held_elsewhere_fails_silently() {
    QVERIFY(other_.Grab(other_.Keycode(XK_d), XCB_MOD_MASK_CONTROL));
    GlobalHotKey hot_key;
    QSignalSpy fired(&hot_key, &GlobalHotKey::Triggered);
    hot_key.SetKey(kCtrlD);
    QVERIFY(!hot_key.IsRegistered());
    QVERIFY(Press("ctrl+d"));
    PressSentinel();
    QCOMPARE(fired.count(), 0);
    other_.Ungrab(other_.Keycode(XK_d), XCB_MOD_MASK_CONTROL);
  }

 private:
  void PressSentinel() {
    QSignalSpy sentinel(sentinel_.get(), &GlobalHotKey::Triggered);
    QVERIFY(Press("ctrl+b"));
    QVERIFY(sentinel.wait(kWait));
  }

  OtherClient other_;
  std::unique_ptr<GlobalHotKey> sentinel_;
};

QTEST_MAIN(HotKeyX11Test)
#include "hot_key.moc"
