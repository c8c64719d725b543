#pragma once
// The hot key's combination as the window stores it, and its translation for
// the X server. Key bits 0 to 7 hold a virtual-key code (0x41 to 0x5A the
// letters, 0x30 to 0x39 the digits, 0x70 F1; VirtualKeyToKeysym lists them
// all); bit 13 is Shift, bit 14 Ctrl, bit 15 Alt; bits 8 to 12 are ignored.

#include <QtGlobal>

namespace tovalin {

inline constexpr quint16 kHotKeyShift = 0x2000;
inline constexpr quint16 kHotKeyCtrl = 0x4000;
inline constexpr quint16 kHotKeyAlt = 0x8000;

// The X11 modifier masks (ShiftMask, LockMask, ControlMask, Mod1Mask for
// Alt, Mod2Mask for NumLock).
inline constexpr quint16 kX11Shift = 0x0001;
inline constexpr quint16 kX11Lock = 0x0002;
inline constexpr quint16 kX11Control = 0x0004;
inline constexpr quint16 kX11Mod1 = 0x0008;
inline constexpr quint16 kX11Mod2 = 0x0010;

inline constexpr int HotKeyVirtualKey(quint16 key) { return key & 0xFF; }

// Shift, Ctrl and Alt of a Key as X11 modifier masks, combined.
quint16 HotKeyModifiersToX11(quint16 key);

// The X keysym of a virtual-key code: letters 0x41-0x5A (as the lower-case
// keysym, which shares its key with the capital), digits 0x30-0x39, F1-F24
// 0x70-0x87, the keypad, the editing and cursor keys, and the punctuation
// keys of a US keyboard. 0 for a code with no key (among them 0).
quint32 VirtualKeyToKeysym(int virtual_key);

}  // namespace tovalin
