// Dialog templates (RT_DIALOG) in the platform's standard format.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace standin::user32 {

struct DialogItemTemplate {
  DWORD style = 0;
  DWORD exStyle = 0;
  short x = 0, y = 0, cx = 0, cy = 0;  // dialog units
  WORD id = 0;
  std::string className;  // the ordinals 0x80 to 0x85 as the classes' names
  std::string text;
  bool textIsNumber = false;  // a resource number (of an icon, say) instead of text
  WORD textNumber = 0;
  std::vector<uint8_t> creationData;
};

struct DialogTemplate {
  DWORD style = 0;
  DWORD exStyle = 0;
  short x = 0, y = 0, cx = 0, cy = 0;
  std::string menuName;
  WORD menuNumber = 0;
  bool menuIsNumber = false;
  std::string className;  // empty: the dialog class
  std::string caption;
  WORD pointSize = 0;  // with DS_SETFONT
  std::string faceName;
  std::vector<DialogItemTemplate> items;
};

// False when `data` is not a well-formed standard template (an extended
// DLGTEMPLATEEX included).
bool ParseDialogTemplate(const uint8_t* data, size_t size, DialogTemplate* dialog);

}  // namespace standin::user32
