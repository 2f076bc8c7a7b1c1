// Menus, read from the module's standard menu templates. The stand-in draws
// a window's menu bar but its items do nothing.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace standin::user32 {

struct MenuItem {
  std::string text;
  UINT id = 0;
  UINT flags = 0;  // MF_POPUP, MF_GRAYED, MF_SEPARATOR, ...
  std::vector<MenuItem> popup;
};

struct Menu {
  std::vector<MenuItem> items;
};

// Parses a standard (not extended) menu template; false when it is malformed.
bool ParseMenuTemplate(const uint8_t* data, size_t size, Menu* menu);

// Loads menu `name` from the resources of `instance`; null when there is none.
HMENU LoadMenuResource(HINSTANCE instance, LPCSTR name);
std::shared_ptr<const Menu> FindMenu(HMENU menu);

}  // namespace standin::user32
