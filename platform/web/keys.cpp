/*
 * Turns the browser's name for a key's place into a virtual-key code and its extended flag.
 * Letters, digits and F1 to F12 are computed from the name itself, the keypad's digits and decimal
 * point depend on numLock, and the rest are looked up in two constant tables. A name that matches
 * nothing comes back with vk 0, which OnKey takes as no key.
 */
#include "web/keys.h"

#include <windows.h>

namespace standin::web {
namespace {

struct Entry {
  std::string_view code;
  unsigned vk;
  // Tells apart keys that share a vk: ArrowLeft and Numpad4 both give VK_LEFT, but only the arrow
  // key is extended.
  bool extended;
};

constexpr Entry kKeys[] = {
    {"Enter", VK_RETURN, false},
    {"NumpadEnter", VK_RETURN, true},
    {"Escape", VK_ESCAPE, false},
    {"Backspace", VK_BACK, false},
    {"Tab", VK_TAB, false},
    {"Space", VK_SPACE, false},
    {"Delete", VK_DELETE, true},
    {"Insert", VK_INSERT, true},
    {"Home", VK_HOME, true},
    {"End", VK_END, true},
    {"PageUp", VK_PRIOR, true},
    {"PageDown", VK_NEXT, true},
    {"ArrowLeft", VK_LEFT, true},
    {"ArrowRight", VK_RIGHT, true},
    {"ArrowUp", VK_UP, true},
    {"ArrowDown", VK_DOWN, true},
    {"ShiftLeft", VK_SHIFT, false},
    {"ShiftRight", VK_SHIFT, false},
    {"ControlLeft", VK_CONTROL, false},
    {"ControlRight", VK_CONTROL, true},
    {"AltLeft", VK_MENU, false},
    {"AltRight", VK_MENU, true},
    {"MetaLeft", VK_LWIN, true},
    {"MetaRight", VK_RWIN, true},
    {"ContextMenu", VK_APPS, true},
    {"CapsLock", VK_CAPITAL, false},
    {"NumLock", VK_NUMLOCK, true},
    {"ScrollLock", VK_SCROLL, false},
    {"Pause", VK_PAUSE, false},
    {"NumpadMultiply", VK_MULTIPLY, false},
    {"NumpadAdd", VK_ADD, false},
    {"NumpadSubtract", VK_SUBTRACT, false},
    {"NumpadDivide", VK_DIVIDE, true},
    {"Semicolon", VK_OEM_1, false},
    {"Equal", VK_OEM_PLUS, false},
    {"Comma", VK_OEM_COMMA, false},
    {"Minus", VK_OEM_MINUS, false},
    {"Period", VK_OEM_PERIOD, false},
    {"Slash", VK_OEM_2, false},
    {"Backquote", VK_OEM_3, false},
    {"BracketLeft", VK_OEM_4, false},
    {"Backslash", VK_OEM_5, false},
    {"BracketRight", VK_OEM_6, false},
    {"Quote", VK_OEM_7, false},
    {"IntlBackslash", VK_OEM_102, false},
};

// The keypad without Num Lock: the navigation keys it carries ("Numpad5"
// is the platform's VK_CLEAR).
constexpr Entry kKeypadNavigation[] = {
    {"Numpad0", VK_INSERT, false}, {"Numpad1", VK_END, false},          {"Numpad2", VK_DOWN, false},
    {"Numpad3", VK_NEXT, false},   {"Numpad4", VK_LEFT, false},         {"Numpad5", 0x0C, false},
    {"Numpad6", VK_RIGHT, false},  {"Numpad7", VK_HOME, false},         {"Numpad8", VK_UP, false},
    {"Numpad9", VK_PRIOR, false},  {"NumpadDecimal", VK_DELETE, false},
};

// True only when exactly `rest` characters follow the prefix, so callers can index those
// characters without a length check. "NumpadAdd" has three after "Numpad" and is not taken for a
// digit.
bool Prefixed(std::string_view code, std::string_view prefix, size_t rest) {
  return code.size() == prefix.size() + rest && code.substr(0, prefix.size()) == prefix;
}

}  // namespace

VirtualKey VirtualKeyOfCode(std::string_view code, bool numLock) {
  // Virtual-key codes of letters are their capital ASCII characters: "KeyV" gives 'V', which OnKey
  // compares with to spot a paste.
  if (Prefixed(code, "Key", 1) && code[3] >= 'A' && code[3] <= 'Z')
    return {unsigned(code[3]), false};
  if (Prefixed(code, "Digit", 1) && code[5] >= '0' && code[5] <= '9')
    return {unsigned(code[5]), false};
  if ((Prefixed(code, "F", 1) || Prefixed(code, "F", 2)) && code[1] >= '1' && code[1] <= '9') {
    // "F12" gives 1 * 10 + 2 = 12; "F13" fails the range below, matches no table and ends as vk 0.
    unsigned n = code.size() == 2 ? unsigned(code[1] - '0')
                                  : unsigned((code[1] - '0') * 10 + (code[2] - '0'));
    if (n >= 1 && n <= 12) return {VK_F1 + n - 1, false};
  }
  // Must come before the tables: kKeypadNavigation holds the same names, so Numpad7 would give
  // VK_HOME instead of VK_NUMPAD7.
  if (numLock) {
    if (Prefixed(code, "Numpad", 1) && code[6] >= '0' && code[6] <= '9')
      return {VK_NUMPAD0 + unsigned(code[6] - '0'), false};
    if (code == "NumpadDecimal") return {VK_DECIMAL, false};
  }
  for (const Entry& e : kKeypadNavigation)
    if (e.code == code) return {e.vk, e.extended};
  for (const Entry& e : kKeys)
    if (e.code == code) return {e.vk, e.extended};
  return {};
}

}  // namespace standin::web
