#pragma once
// GlobalHotKey: one system-wide hot key. While Enabled and registered, pressing
// Key anywhere on the desktop, whichever application has the keyboard focus,
// raises Triggered once.
//
// On X11 the key is grabbed on the root window (with the NumLock and CapsLock
// variants, so that the key works whatever lock is on) and the key press is
// picked out of the application's native events. A combination that another
// client holds, or a platform without global hot keys (Wayland, offscreen),
// leaves the component unregistered without a word: the program goes on and
// Triggered never fires.

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <vector>

namespace tovalin {

class GlobalHotKey : public QObject, public QAbstractNativeEventFilter {
  Q_OBJECT
  Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
  Q_PROPERTY(int Key READ Key WRITE SetKey)

 public:
  // The X11 grab of a registered key: the key code and the modifier mask
  // (without the lock variants, which are grabbed as well).
  struct GrabParameters {
    quint32 keycode = 0;
    quint16 modifiers = 0;
  };

  explicit GlobalHotKey(QObject* owner = nullptr);
  ~GlobalHotKey() override;

  bool Enabled() const { return enabled_; }
  // True registers, false unregisters.
  void SetEnabled(bool enabled);
  int Key() const { return key_; }
  // A changed key is unregistered and, while Enabled, the new one registered.
  void SetKey(int key);

  bool IsRegistered() const { return registered_; }
  // Valid while registered.
  GrabParameters Grab() const { return grab_; }

  bool nativeEventFilter(const QByteArray& event_type, void* message, qintptr* result) override;

 signals:
  void Triggered(QObject* sender);

 private:
  void Register();
  void Unregister();

  bool enabled_ = true;
  quint16 key_ = 0;
  bool registered_ = false;
  bool filter_installed_ = false;
  GrabParameters grab_;
  std::vector<quint32> roots_;  // the root windows the key is grabbed on
};

}  // namespace tovalin
