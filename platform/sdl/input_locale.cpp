#include "sdl/input_locale.h"

#include <SDL_hints.h>

#include <langinfo.h>

#include <clocale>
#include <cstdlib>
#include <cstring>

namespace standin::sdl {
namespace {

constexpr char kUtf8Locale[] = "C.UTF-8";

// Whether the environment's character type locale is a UTF-8 one; the
// program's locale is left as it was.
bool EnvironmentIsUtf8() {
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  std::string saved = current ? current : "C";
  bool utf8 = false;
  if (std::setlocale(LC_CTYPE, "")) {
    const char* codeset = nl_langinfo(CODESET);
    utf8 = codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
  }
  std::setlocale(LC_CTYPE, saved.c_str());
  return utf8;
}

// Whether the system has the UTF-8 locale to open the input method in.
bool HaveUtf8Locale() {
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  std::string saved = current ? current : "C";
  bool have = std::setlocale(LC_CTYPE, kUtf8Locale) != nullptr;
  std::setlocale(LC_CTYPE, saved.c_str());
  return have;
}

}  // namespace

InputMethodLocale::InputMethodLocale() {
  SDL_SetHint(SDL_HINT_IME_INTERNAL_EDITING, "1");
  if (EnvironmentIsUtf8() || !HaveUtf8Locale()) return;
  if (const char* all = std::getenv("LC_ALL")) saved_ = all;
  setenv("LC_ALL", kUtf8Locale, 1);
  changed_ = true;
}

InputMethodLocale::~InputMethodLocale() {
  if (!changed_) return;
  if (saved_) {
    setenv("LC_ALL", saved_->c_str(), 1);
  } else {
    unsetenv("LC_ALL");
  }
}

}  // namespace standin::sdl
