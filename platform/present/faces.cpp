/*
 * Matches a whole family name against a fixed list, ignoring letter case: "ms sans serif" passes,
 * "MS Sans" does not.
 */
#include "present/faces.h"

#include <strings.h>

namespace standin::present {

bool IsDialogFace(const std::string& family) {
  static constexpr const char* kDialogFaces[] = {"MS Sans Serif", "MS Shell Dlg", "MS Shell Dlg 2",
                                                 "Microsoft Sans Serif"};
  for (const char* face : kDialogFaces)
    if (strcasecmp(face, family.c_str()) == 0) return true;
  return false;
}

}  // namespace standin::present
