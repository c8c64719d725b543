/*
 * Translates the stored hot-key combination into X11 terms. The Shift, Ctrl and Alt bits become X
 * modifier masks. The low byte becomes a keysym, found through four contiguous ranges and then a
 * table of single keys.
 */
#include "widgets/hot_key_codes.h"

#include <X11/keysym.h>

#include <array>
#include <utility>

namespace tovalin {

namespace {

// Virtual-key codes with a key whose keysym is not a simple range below.
constexpr std::array<std::pair<int, quint32>, 37> kSingleKeys{{
    {0x08, XK_BackSpace},   {0x09, XK_Tab},         {0x0C, XK_Clear},       {0x0D, XK_Return},
    {0x13, XK_Pause},       {0x14, XK_Caps_Lock},   {0x1B, XK_Escape},      {0x20, XK_space},
    {0x21, XK_Prior},       {0x22, XK_Next},        {0x23, XK_End},         {0x24, XK_Home},
    {0x25, XK_Left},        {0x26, XK_Up},          {0x27, XK_Right},       {0x28, XK_Down},
    {0x2C, XK_Print},       {0x2D, XK_Insert},      {0x2E, XK_Delete},      {0x2F, XK_Help},
    {0x6A, XK_KP_Multiply}, {0x6B, XK_KP_Add},      {0x6D, XK_KP_Subtract}, {0x6E, XK_KP_Decimal},
    {0x6F, XK_KP_Divide},   {0x91, XK_Scroll_Lock}, {0xBA, XK_semicolon},   {0xBB, XK_equal},
    {0xBC, XK_comma},       {0xBD, XK_minus},       {0xBE, XK_period},      {0xBF, XK_slash},
    {0xC0, XK_grave},       {0xDB, XK_bracketleft}, {0xDC, XK_backslash},   {0xDD, XK_bracketright},
    {0xDE, XK_apostrophe},
}};

}  // namespace

quint16 HotKeyModifiersToX11(quint16 key) {
  quint16 modifiers = 0;
  if (key & kHotKeyShift) modifiers |= kX11Shift;
  if (key & kHotKeyCtrl) modifiers |= kX11Control;
  if (key & kHotKeyAlt) modifiers |= kX11Mod1;
  return modifiers;
}

quint32 VirtualKeyToKeysym(int virtual_key) {
  // Only the low byte is looked at, so modifier bits passed in with the code make no difference.
  const int vk = virtual_key & 0xFF;
  // The ranges map linearly: 0x43 gives XK_a + 2, the keysym of c, and 0x72 gives XK_F1 + 2, the
  // keysym of F3.
  if (vk >= 0x41 && vk <= 0x5A) return XK_a + (vk - 0x41);
  if (vk >= 0x30 && vk <= 0x39) return XK_0 + (vk - 0x30);
  if (vk >= 0x70 && vk <= 0x87) return XK_F1 + (vk - 0x70);
  if (vk >= 0x60 && vk <= 0x69) return XK_KP_0 + (vk - 0x60);
  for (const auto& [code, keysym] : kSingleKeys) {
    if (code == vk) return keysym;
  }
  // Register treats 0 as a key it cannot grab and stays unregistered.
  return 0;
}

}  // namespace tovalin
