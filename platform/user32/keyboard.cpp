/*
 * Translates a virtual key and the state of the modifier keys into the character it types on a US
 * layout, or -1 if it types none. CharacterOfKey keeps no state and tries letters, control
 * combinations, digits, fixed keys and then the punctuation table, so an earlier group decides
 * before a later one is looked at.
 */
#include "user32/keyboard.h"

#include <cstring>

namespace standin::user32 {
namespace {

struct Punctuation {
  UINT vk;
  char plain;
  char shifted;
};

constexpr Punctuation kPunctuation[] = {
    {VK_OEM_1, ';', ':'},     {VK_OEM_PLUS, '=', '+'},   {VK_OEM_COMMA, ',', '<'},
    {VK_OEM_MINUS, '-', '_'}, {VK_OEM_PERIOD, '.', '>'}, {VK_OEM_2, '/', '?'},
    {VK_OEM_3, '`', '~'},     {VK_OEM_4, '[', '{'},      {VK_OEM_5, '\\', '|'},
    {VK_OEM_6, ']', '}'},     {VK_OEM_7, '\'', '"'},     {VK_OEM_102, '\\', '|'},
};

// Indexed by the digit: Shift with 2 gives '@'.
constexpr char kShiftedDigits[] = ")!@#$%^&*(";

}  // namespace

int CharacterOfKey(UINT vk, const BYTE keyState[256]) {
  // The high bit of an entry means the key is down; for Caps Lock the low bit tells whether it is
  // switched on.
  bool shift = keyState[VK_SHIFT] & 0x80;
  bool control = keyState[VK_CONTROL] & 0x80;
  bool alt = keyState[VK_MENU] & 0x80;
  bool caps = keyState[VK_CAPITAL] & 0x01;
  if (vk >= 'A' && vk <= 'Z') {
    // Ctrl+C gives 3. With Alt held as well, the key counts as an ordinary letter.
    if (control && !alt) return static_cast<int>(vk - 'A' + 1);
    // Shift and Caps Lock cancel each other out.
    bool upper = shift != caps;
    return static_cast<int>(upper ? vk : vk - 'A' + 'a');
  }
  // This has to precede the digits and punctuation: Ctrl+5 ends here with -1 instead of typing
  // '5'.
  if (control && !alt) {
    switch (vk) {
      case VK_RETURN:
        return '\n';
      case VK_BACK:
        return 0x7F;
      case VK_OEM_4:
        return 0x1B;
      case VK_OEM_5:
        return 0x1C;
      case VK_OEM_6:
        return 0x1D;
      case VK_SPACE:
        return ' ';
      default:
        return -1;
    }
  }
  if (vk >= '0' && vk <= '9') return shift ? kShiftedDigits[vk - '0'] : static_cast<int>(vk);
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return static_cast<int>('0' + vk - VK_NUMPAD0);
  switch (vk) {
    case VK_BACK:
      return 0x08;
    case VK_TAB:
      return 0x09;
    case VK_RETURN:
      return 0x0D;
    case VK_ESCAPE:
      return 0x1B;
    case VK_SPACE:
      return ' ';
    case VK_MULTIPLY:
      return '*';
    case VK_ADD:
      return '+';
    case VK_SUBTRACT:
      return '-';
    case VK_DECIMAL:
      return '.';
    case VK_DIVIDE:
      return '/';
    default:
      break;
  }
  for (const Punctuation& p : kPunctuation)
    if (p.vk == vk) return shift ? p.shifted : p.plain;
  return -1;
}

}  // namespace standin::user32
