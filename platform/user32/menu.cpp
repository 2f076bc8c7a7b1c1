/*
 * Turns a module's binary menu template into a tree of items and keeps each loaded menu in one
 * table under a made-up handle. LoadMenuResource parses before it takes the table's lock, so only
 * complete menus get a handle. FindMenu looks handles up under the same lock and shares ownership
 * of the read-only menu.
 */
#include "user32/menu.h"

#include <map>
#include <mutex>

#include "kernel32/resources.h"
#include "user32/resource_text.h"

namespace standin::user32 {
namespace {

struct MenuTable {
  std::mutex lock;
  std::map<uintptr_t, std::shared_ptr<const Menu>> menus;
  uintptr_t next = 0x20010;
};

MenuTable& Menus() {
  static MenuTable* table = new MenuTable;
  return *table;
}

// One level of items, up to the one flagged MF_END.
bool ParseItems(ResourceReader& in, std::vector<MenuItem>* items) {
  for (;;) {
    MenuItem item;
    WORD flags;
    if (!in.Word(&flags)) return false;
    // MF_END only marks the last item of a level, so it is not stored; the loop's exit below tests
    // the raw flags.
    item.flags = flags & ~MF_END;
    // A popup has no id word: its text follows the flags directly, and its own items follow the
    // text.
    if (!(flags & MF_POPUP)) {
      WORD id;
      if (!in.Word(&id)) return false;
      item.id = id;
    }
    if (!in.String(&item.text)) return false;
    if ((flags & MF_POPUP) && !ParseItems(in, &item.popup)) return false;
    items->push_back(std::move(item));
    if (flags & MF_END) return true;
  }
}

}  // namespace

bool ParseMenuTemplate(const uint8_t* data, size_t size, Menu* menu) {
  ResourceReader in(data, size);
  WORD version, headerSize;
  if (!in.Word(&version) || !in.Word(&headerSize) || version != 0) return false;
  if (!in.Skip(headerSize)) return false;
  menu->items.clear();
  return ParseItems(in, &menu->items);
}

HMENU LoadMenuResource(HINSTANCE instance, LPCSTR name) {
  ResourceData resource = FindModuleResource(instance, RT_MENU, name);
  if (!resource) return nullptr;
  auto menu = std::make_shared<Menu>();
  if (!ParseMenuTemplate(resource.data, resource.size, menu.get())) return nullptr;
  MenuTable& table = Menus();
  std::lock_guard<std::mutex> guard(table.lock);
  uintptr_t handle = table.next;
  // Handles step by 4 from 0x20010, so the second menu gets 0x20014.
  table.next += 4;
  table.menus[handle] = menu;
  return reinterpret_cast<HMENU>(handle);
}

std::shared_ptr<const Menu> FindMenu(HMENU menu) {
  MenuTable& table = Menus();
  std::lock_guard<std::mutex> guard(table.lock);
  auto it = table.menus.find(reinterpret_cast<uintptr_t>(menu));
  return it == table.menus.end() ? nullptr : it->second;
}

}  // namespace standin::user32
