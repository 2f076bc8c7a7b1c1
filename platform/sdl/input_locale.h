// How SDL opens the input method: the locale of the X input method (dead
// keys, compose sequences and input methods type through it), and who shows
// a text being composed.
#pragma once

#include <optional>
#include <string>

namespace standin::sdl {

// SDL's X11 video opens the input method in the environment's locale and
// then puts the program's locale back. Without a UTF-8 locale in the
// environment (none set, "C", or one that is not installed) the input method
// is Latin-1's, whose compose sequences lack most characters (ł, ő, €): they
// would type nothing. While this lives, the environment names C.UTF-8
// instead; the program's own locale ("C", which its upper-casing relies on)
// is not changed.
//
// An edit box shows no text being composed (SDL's editing events), as the
// platform's boxes leave it to the input method's own window at the caret:
// the input method (IBus, Fcitx) is told to show it itself.
class InputMethodLocale {
 public:
  InputMethodLocale();
  ~InputMethodLocale();
  InputMethodLocale(const InputMethodLocale&) = delete;
  InputMethodLocale& operator=(const InputMethodLocale&) = delete;

 private:
  bool changed_ = false;
  std::optional<std::string> saved_;  // LC_ALL as it was, if set
};

}  // namespace standin::sdl
