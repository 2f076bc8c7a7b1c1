/*
 * Turns an SDL key event's key symbol into a virtual-key code and its extended flag, trying one
 * rule after another until one fits. Letters, digits, F1 to F12 and the keypad with Num Lock on
 * are computed by offset from the first key of their run; other keys are looked up in constant
 * tables. The symbol goes before the scancode, so what the layout types on a key outweighs where
 * the key sits. No state is kept between calls.
 */
#include "sdl/keymap.h"

namespace standin::sdl {
namespace {

struct Entry {
  SDL_Keycode key;
  UINT vk;
  // Tells apart keys that share a code: Return and keypad Enter both give VK_RETURN, but only
  // Enter sets this. Both Shift keys leave it false.
  bool extended;
};

constexpr Entry kKeys[] = {
    {SDLK_RETURN, VK_RETURN, false},
    {SDLK_ESCAPE, VK_ESCAPE, false},
    {SDLK_BACKSPACE, VK_BACK, false},
    {SDLK_TAB, VK_TAB, false},
    {SDLK_SPACE, VK_SPACE, false},
    {SDLK_DELETE, VK_DELETE, true},
    {SDLK_INSERT, VK_INSERT, true},
    {SDLK_HOME, VK_HOME, true},
    {SDLK_END, VK_END, true},
    {SDLK_PAGEUP, VK_PRIOR, true},
    {SDLK_PAGEDOWN, VK_NEXT, true},
    {SDLK_LEFT, VK_LEFT, true},
    {SDLK_RIGHT, VK_RIGHT, true},
    {SDLK_UP, VK_UP, true},
    {SDLK_DOWN, VK_DOWN, true},
    {SDLK_LSHIFT, VK_SHIFT, false},
    {SDLK_RSHIFT, VK_SHIFT, false},
    {SDLK_LCTRL, VK_CONTROL, false},
    {SDLK_RCTRL, VK_CONTROL, true},
    {SDLK_LALT, VK_MENU, false},
    {SDLK_RALT, VK_MENU, true},
    {SDLK_LGUI, VK_LWIN, true},
    {SDLK_RGUI, VK_RWIN, true},
    {SDLK_APPLICATION, VK_APPS, true},
    {SDLK_CAPSLOCK, VK_CAPITAL, false},
    {SDLK_NUMLOCKCLEAR, VK_NUMLOCK, true},
    {SDLK_SCROLLLOCK, VK_SCROLL, false},
    {SDLK_PAUSE, VK_PAUSE, false},
    {SDLK_KP_ENTER, VK_RETURN, true},
    {SDLK_KP_MULTIPLY, VK_MULTIPLY, false},
    {SDLK_KP_PLUS, VK_ADD, false},
    {SDLK_KP_MINUS, VK_SUBTRACT, false},
    {SDLK_KP_DIVIDE, VK_DIVIDE, true},
    {SDLK_SEMICOLON, VK_OEM_1, false},
    {SDLK_EQUALS, VK_OEM_PLUS, false},
    {SDLK_COMMA, VK_OEM_COMMA, false},
    {SDLK_MINUS, VK_OEM_MINUS, false},
    {SDLK_PERIOD, VK_OEM_PERIOD, false},
    {SDLK_SLASH, VK_OEM_2, false},
    {SDLK_BACKQUOTE, VK_OEM_3, false},
    {SDLK_LEFTBRACKET, VK_OEM_4, false},
    {SDLK_BACKSLASH, VK_OEM_5, false},
    {SDLK_RIGHTBRACKET, VK_OEM_6, false},
    {SDLK_QUOTE, VK_OEM_7, false},
    {SDLK_LESS, VK_OEM_102, false},
};

// The keypad's keys without Num Lock: the navigation keys they carry.
constexpr Entry kKeypadNavigation[] = {
    {SDLK_KP_0, VK_INSERT, false}, {SDLK_KP_1, VK_END, false},         {SDLK_KP_2, VK_DOWN, false},
    {SDLK_KP_3, VK_NEXT, false},   {SDLK_KP_4, VK_LEFT, false},        {SDLK_KP_5, 0x0C, false},
    {SDLK_KP_6, VK_RIGHT, false},  {SDLK_KP_7, VK_HOME, false},        {SDLK_KP_8, VK_UP, false},
    {SDLK_KP_9, VK_PRIOR, false},  {SDLK_KP_PERIOD, VK_DELETE, false},
};

// Keys of other layouts that SDL names by the character they type: the
// platform names them by their place on the keyboard.
constexpr struct {
  SDL_Scancode scancode;
  UINT vk;
} kPlaces[] = {
    {SDL_SCANCODE_SEMICOLON, VK_OEM_1},   {SDL_SCANCODE_EQUALS, VK_OEM_PLUS},
    {SDL_SCANCODE_COMMA, VK_OEM_COMMA},   {SDL_SCANCODE_MINUS, VK_OEM_MINUS},
    {SDL_SCANCODE_PERIOD, VK_OEM_PERIOD}, {SDL_SCANCODE_SLASH, VK_OEM_2},
    {SDL_SCANCODE_GRAVE, VK_OEM_3},       {SDL_SCANCODE_LEFTBRACKET, VK_OEM_4},
    {SDL_SCANCODE_BACKSLASH, VK_OEM_5},   {SDL_SCANCODE_RIGHTBRACKET, VK_OEM_6},
    {SDL_SCANCODE_APOSTROPHE, VK_OEM_7},  {SDL_SCANCODE_NONUSBACKSLASH, VK_OEM_102},
};

}  // namespace

VirtualKey VirtualKeyOf(const SDL_Keysym& key) {
  SDL_Keycode code = key.sym;
  // SDL names letter keys by their lower-case character, virtual-key codes use the capital: SDLK_d
  // gives 'A' + 3, which is 'D'.
  if (code >= SDLK_a && code <= SDLK_z) return {static_cast<UINT>('A' + (code - SDLK_a)), false};
  if (code >= SDLK_0 && code <= SDLK_9) return {static_cast<UINT>('0' + (code - SDLK_0)), false};
  if (code >= SDLK_F1 && code <= SDLK_F12)
    return {static_cast<UINT>(VK_F1 + (code - SDLK_F1)), false};
  // SDL numbers the keypad 1 to 9 and then 0, so 0 cannot join this range and has its own test.
  // SDLK_KP_7 gives VK_NUMPAD0 + 1 + 6, which is VK_NUMPAD7.
  if (code >= SDLK_KP_1 && code <= SDLK_KP_9 && (key.mod & KMOD_NUM))
    return {static_cast<UINT>(VK_NUMPAD0 + 1 + (code - SDLK_KP_1)), false};
  if (code == SDLK_KP_0 && (key.mod & KMOD_NUM)) return {VK_NUMPAD0, false};
  if (code == SDLK_KP_PERIOD && (key.mod & KMOD_NUM)) return {VK_DECIMAL, false};
  // Must follow the Num Lock tests, since this table ignores the modifier. Keypad 7 arrives here
  // only with Num Lock off and gives VK_HOME, not extended, unlike the separate Home key.
  for (const Entry& e : kKeypadNavigation)
    if (e.key == code) return {e.vk, e.extended};
  for (const Entry& e : kKeys)
    if (e.key == code) return {e.vk, e.extended};
  // Last resort, by position: on a German layout the key right of L types ö, which no table lists,
  // and its semicolon scancode gives VK_OEM_1.
  for (const auto& place : kPlaces)
    if (place.scancode == key.scancode) return {place.vk, false};
  return {};
}

}  // namespace standin::sdl
