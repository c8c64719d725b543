/*
 * Grabs one key combination on every X root window and picks its key presses out of the
 * application's native xcb events. SetEnabled and SetKey drive Register and Unregister. Register
 * stores the root windows and the GrabParameters; nativeEventFilter compares each press against
 * them, and Unregister uses them to release the grabs. The native event filter is installed on the
 * first successful registration and removed in the destructor. Off X11, or when the key has no
 * keysym or no keycode, Register returns and the key stays unregistered.
 */
#include "widgets/global_hot_key.h"

#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <QCoreApplication>
#include <QGuiApplication>

#include <cstdlib>

#include "widgets/hot_key_codes.h"

namespace tovalin {

namespace {

// The lock variants grabbed with every combination: none, CapsLock, NumLock,
// both.
constexpr quint16 kLockVariants[] = {0, kX11Lock, kX11Mod2, kX11Lock | kX11Mod2};
// The modifiers that tell combinations apart: all but the locks.
constexpr quint16 kSignificantModifiers = XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL |
                                          XCB_MOD_MASK_1 | XCB_MOD_MASK_3 | XCB_MOD_MASK_4 |
                                          XCB_MOD_MASK_5;

// The application's X connection, or nullptr on any other platform.
xcb_connection_t* X11Connection() {
  // qGuiApp is null before the application exists, and other platforms have no xcb connection to
  // grab on.
  if (qGuiApp == nullptr || QGuiApplication::platformName() != QLatin1String("xcb")) {
    return nullptr;
  }
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 != nullptr ? x11->connection() : nullptr;
}

xcb_keycode_t KeycodeOf(xcb_connection_t* connection, quint32 keysym) {
  // A key-symbol table is allocated for each lookup and freed before returning; codes[0] is the
  // first keycode that produces the keysym, and 0 means there is none.
  xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(connection);
  if (symbols == nullptr) {
    return 0;
  }
  xcb_keycode_t keycode = 0;
  xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, keysym);
  if (codes != nullptr) {
    keycode = codes[0];
    std::free(codes);
  }
  xcb_key_symbols_free(symbols);
  return keycode;
}

void UngrabAll(xcb_connection_t* connection, const std::vector<quint32>& roots,
               xcb_keycode_t keycode, quint16 modifiers) {
  for (quint32 root : roots) {
    for (quint16 lock : kLockVariants) {
      // Each grab was made with one lock variant, so each is released with that same modifier
      // mask.
      xcb_ungrab_key(connection, keycode, root, modifiers | lock);
    }
  }
  // Flushed, since otherwise the ungrab requests only wait in the connection's queue.
  xcb_flush(connection);
}

}  // namespace

GlobalHotKey::GlobalHotKey(QObject* owner) : QObject(owner) {}

GlobalHotKey::~GlobalHotKey() {
  Unregister();
  if (filter_installed_ && QCoreApplication::instance() != nullptr) {
    QCoreApplication::instance()->removeNativeEventFilter(this);
  }
}

void GlobalHotKey::SetEnabled(bool enabled) {
  enabled_ = enabled;
  if (enabled_) {
    Register();
  } else {
    Unregister();
  }
}

void GlobalHotKey::SetKey(int key) {
  // Only the low 16 bits, the width of the stored combination, are kept. An unchanged key returns
  // early, so a registered grab is not released and taken again.
  const auto value = static_cast<quint16>(key & 0xFFFF);
  if (value == key_) {
    return;
  }
  key_ = value;
  Unregister();
  if (enabled_) {
    Register();
  }
}

void GlobalHotKey::Register() {
  if (registered_) {
    return;
  }
  const quint32 keysym = VirtualKeyToKeysym(HotKeyVirtualKey(key_));
  xcb_connection_t* connection = X11Connection();
  if (keysym == 0 || connection == nullptr || xcb_connection_has_error(connection)) {
    return;
  }
  const xcb_keycode_t keycode = KeycodeOf(connection, keysym);
  if (keycode == 0) {
    return;
  }
  const quint16 modifiers = HotKeyModifiersToX11(key_);

  // Every root window, each with the four lock variants; a single refusal
  // (another client holds the combination) undoes the rest.
  std::vector<quint32> roots;
  for (auto it = xcb_setup_roots_iterator(xcb_get_setup(connection)); it.rem > 0;
       xcb_screen_next(&it)) {
    roots.push_back(it.data->root);
  }
  bool refused = false;
  for (quint32 root : roots) {
    for (quint16 lock : kLockVariants) {
      // The checked request and xcb_request_check wait for the server's answer to each grab, so a
      // refusal shows up here; this costs a round trip per grab, eight with two screens.
      const xcb_void_cookie_t cookie = xcb_grab_key_checked(
          connection, 0, root, modifiers | lock, keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
      if (xcb_generic_error_t* error = xcb_request_check(connection, cookie)) {
        std::free(error);
        refused = true;
      }
    }
  }
  if (refused) {
    // Ungrabbing releases only this client's grabs, never another's.
    UngrabAll(connection, roots, keycode, modifiers);
    return;
  }

  if (!filter_installed_) {
    QCoreApplication::instance()->installNativeEventFilter(this);
    filter_installed_ = true;
  }
  roots_ = roots;
  grab_ = GrabParameters{keycode, modifiers};
  registered_ = true;
}

void GlobalHotKey::Unregister() {
  if (!registered_) {
    return;
  }
  // Cleared first, so nativeEventFilter ignores presses from here on, even when there is no
  // connection to release the grabs on.
  registered_ = false;
  if (xcb_connection_t* connection = X11Connection()) {
    UngrabAll(connection, roots_, static_cast<xcb_keycode_t>(grab_.keycode), grab_.modifiers);
  }
  roots_.clear();
  grab_ = GrabParameters{};
}

bool GlobalHotKey::nativeEventFilter(const QByteArray& event_type, void* message, qintptr*) {
  if (!registered_ || message == nullptr || event_type != "xcb_generic_event_t") {
    return false;
  }
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  // The top bit of response_type marks an event sent by another client; masking it off lets such
  // an event count as a key press too.
  if ((event->response_type & 0x7F) != XCB_KEY_PRESS) {
    return false;
  }
  const auto* press = static_cast<const xcb_key_press_event_t*>(message);
  bool on_our_root = false;
  for (quint32 root : roots_) {
    on_our_root = on_our_root || press->event == root;
  }
  if (on_our_root && press->detail == grab_.keycode &&
      (press->state & kSignificantModifiers) == grab_.modifiers) {
    emit Triggered(this);
  }
  // Passed on, as every other event.
  return false;
}

}  // namespace tovalin
