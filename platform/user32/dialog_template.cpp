/*
 * Turns the bytes of a dialog template into a DialogTemplate with its items. ParseDialogTemplate
 * reads the header and then calls ReadItem once per item, all through one ResourceReader, so the
 * reads must keep the order of the format. A failed read ends the parse with false and may leave
 * the output partly filled.
 */
#include "user32/dialog_template.h"

#include <utility>

#include "user32/resource_text.h"

namespace standin::user32 {
namespace {

const char* ClassOfOrdinal(WORD ordinal) {
  switch (ordinal) {
    case 0x80:
      return "Button";
    case 0x81:
      return "Edit";
    case 0x82:
      return "Static";
    case 0x83:
      return "ListBox";
    case 0x84:
      return "ScrollBar";
    case 0x85:
      return "ComboBox";
    default:
      // An unknown ordinal yields an empty class name, not a parse failure.
      return "";
  }
}

bool ReadPlace(ResourceReader& in, short* x, short* y, short* cx, short* cy) {
  WORD v[4];
  for (WORD& w : v)
    if (!in.Word(&w)) return false;
  *x = static_cast<short>(v[0]);
  *y = static_cast<short>(v[1]);
  *cx = static_cast<short>(v[2]);
  *cy = static_cast<short>(v[3]);
  return true;
}

bool ReadItem(ResourceReader& in, DialogItemTemplate* item) {
  // Items start on DWORD boundaries, while the strings and data before them can end anywhere.
  in.AlignDword();
  if (!in.Dword(&item->style) || !in.Dword(&item->exStyle)) return false;
  if (!ReadPlace(in, &item->x, &item->y, &item->cx, &item->cy) || !in.Word(&item->id)) return false;
  WORD classNumber;
  bool classIsNumber;
  if (!in.NameOrNumber(&item->className, &classNumber, &classIsNumber)) return false;
  if (classIsNumber) item->className = ClassOfOrdinal(classNumber);
  if (!in.NameOrNumber(&item->text, &item->textNumber, &item->textIsNumber)) return false;
  WORD extra;
  if (!in.Word(&extra)) return false;
  if (extra) {
    // The count includes itself in the standard template.
    const uint8_t* start = in.Here();
    // An extra of 6 leaves 4 data bytes; an extra of 1 leaves none instead of wrapping below zero.
    size_t bytes = extra >= 2 ? extra - 2u : 0u;
    // Skip must succeed before the copy, since it shows that the bytes lie within the template.
    if (!in.Skip(bytes)) return false;
    item->creationData.assign(start, start + bytes);
  }
  return true;
}

}  // namespace

bool ParseDialogTemplate(const uint8_t* data, size_t size, DialogTemplate* dialog) {
  ResourceReader in(data, size);
  WORD count;
  // Without this test the extended header's first four bytes would be taken for a style.
  if (size >= 4 && data[0] == 1 && data[1] == 0 && data[2] == 0xFF && data[3] == 0xFF)
    return false;  // DLGTEMPLATEEX
  if (!in.Dword(&dialog->style) || !in.Dword(&dialog->exStyle) || !in.Word(&count)) return false;
  if (!ReadPlace(in, &dialog->x, &dialog->y, &dialog->cx, &dialog->cy)) return false;
  WORD classNumber;
  bool classIsNumber;
  if (!in.NameOrNumber(&dialog->menuName, &dialog->menuNumber, &dialog->menuIsNumber) ||
      !in.NameOrNumber(&dialog->className, &classNumber, &classIsNumber) ||
      !in.String(&dialog->caption))
    return false;
  // A numbered class is dropped, and the empty name makes CreateDialogWindow use the dialog class.
  if (classIsNumber) dialog->className.clear();
  if (dialog->style & DS_SETFONT) {
    if (!in.Word(&dialog->pointSize) || !in.String(&dialog->faceName)) return false;
  }
  // One at a time: a count larger than the template holds costs nothing.
  dialog->items.clear();
  for (WORD i = 0; i < count; ++i) {
    DialogItemTemplate item;
    if (!ReadItem(in, &item)) return false;
    dialog->items.push_back(std::move(item));
  }
  return true;
}

}  // namespace standin::user32
