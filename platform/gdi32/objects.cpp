/*
 * Keeps every GDI object in one table of slots and translates handles to objects and back. Adding
 * an object takes a freed slot or appends one, lookup checks the handle's generation against the
 * slot's, and removal raises the generation before the slot is offered again. The stock objects
 * live in the same table and are created together on first request. Callers hold TableLock across
 * these calls, since the functions do not lock for themselves.
 */
#include "gdi32/objects.h"

#include <array>

namespace standin::gdi {
namespace {

// A handle is the slot's index in its low 16 bits and the slot's generation
// above, so a handle of a deleted object does not name the slot's next one.
constexpr uintptr_t kIndexBits = 16;
// Both the highest index, 65535, and the mask that cuts the index out of a handle.
constexpr uintptr_t kMaxSlots = (uintptr_t{1} << kIndexBits) - 1;

struct Slot {
  std::shared_ptr<GdiObject> object;
  // Starting at 1 keeps every handle at 0x10000 or above.
  uint32_t generation = 1;
};

std::vector<Slot>& Slots() {
  static std::vector<Slot> slots(1);  // slot 0 is never used: no handle is 0
  return slots;
}

std::vector<size_t>& FreeSlots() {
  static std::vector<size_t> free;
  return free;
}

// Slot 5 in generation 1 gives 0x10005; after one removal the same slot gives 0x20005.
HGDIOBJ MakeHandle(size_t index, uint32_t generation) {
  return reinterpret_cast<HGDIOBJ>(static_cast<uintptr_t>(generation) << kIndexBits | index);
}

struct StockTable {
  std::array<HGDIOBJ, DEFAULT_GUI_FONT + 1> objects{};
  HGDIOBJ defaultBitmap = nullptr;
};

std::shared_ptr<GdiObject> MakeStock(int index) {
  switch (index) {
    case WHITE_BRUSH:
    case LTGRAY_BRUSH:
    case GRAY_BRUSH:
    case DKGRAY_BRUSH:
    case BLACK_BRUSH:
    case NULL_BRUSH:
      return std::make_shared<StockObject>(ObjectKind::kBrush);
    case WHITE_PEN:
    case BLACK_PEN:
    case NULL_PEN:
      return std::make_shared<StockObject>(ObjectKind::kPen);
    case DEFAULT_PALETTE:
      return std::make_shared<StockObject>(ObjectKind::kPalette);
    // Its entry in the table stays null, which StockHandleLocked passes on.
    case 9:  // no stock object has this number
      return nullptr;
    default:  // the fonts: OEM_FIXED_FONT to DEFAULT_GUI_FONT
      return std::make_shared<StockObject>(ObjectKind::kFont);
  }
}

std::shared_ptr<Bitmap> MakeDefaultBitmap() {
  auto bitmap = std::make_shared<Bitmap>();
  static const RGBQUAD kMono[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
  bitmap->stock = true;
  bitmap->width = bitmap->height = 1;
  bitmap->topDown = true;
  // Filled before the format takes its address.
  bitmap->colorTable.assign(kMono, kMono + 2);
  bitmap->format = IndexedFormat(1, bitmap->colorTable.data());
  // One 1-bit pixel, with the row padded to 4 bytes.
  bitmap->stride = 4;
  bitmap->bits.reset(new uint8_t[4]());
  return bitmap;
}

// Made under the table lock on first use; stock objects are never removed.
const StockTable& StockLocked() {
  // Allocated once and never freed, so the handles stay usable until the process ends. The
  // initialiser adds objects without locking, as the caller already holds the table lock.
  static StockTable* table = [] {
    auto* t = new StockTable;
    for (int i = 0; i < static_cast<int>(t->objects.size()); ++i)
      if (auto object = MakeStock(i)) t->objects[i] = AddObjectLocked(std::move(object));
    t->defaultBitmap = AddObjectLocked(MakeDefaultBitmap());
    return t;
  }();
  return *table;
}

}  // namespace

PixelView Bitmap::View() const {
  PixelView view;
  view.width = width;
  view.height = height;
  view.format = format;
  if (topDown) {
    view.top = bits.get();
    view.stride = static_cast<ptrdiff_t>(stride);
  } else {
    // Bottom-up rows are walked backwards: with 3 rows of 8 bytes, the top row is at offset 16 and
    // the stride is -8.
    view.top = bits.get() + (height - 1) * stride;
    view.stride = -static_cast<ptrdiff_t>(stride);
  }
  return view;
}

std::mutex& TableLock() {
  static std::mutex lock;
  return lock;
}

HGDIOBJ AddObjectLocked(std::shared_ptr<GdiObject> object) {
  std::vector<Slot>& slots = Slots();
  size_t index;
  if (!FreeSlots().empty()) {
    index = FreeSlots().back();
    FreeSlots().pop_back();
  } else {
    // The size counts the unused slot 0, so 65535 objects fit before this fails.
    if (slots.size() > kMaxSlots) return nullptr;
    index = slots.size();
    slots.emplace_back();
  }
  slots[index].object = std::move(object);
  return MakeHandle(index, slots[index].generation);
}

std::shared_ptr<GdiObject> FindLocked(HGDIOBJ handle) {
  uintptr_t value = reinterpret_cast<uintptr_t>(handle);
  size_t index = value & kMaxSlots;
  uintptr_t generation = value >> kIndexBits;
  std::vector<Slot>& slots = Slots();
  // A matching generation on a freed slot still yields null, because its object was reset.
  if (index == 0 || index >= slots.size() || slots[index].generation != generation) return nullptr;
  return slots[index].object;
}

void RemoveLocked(HGDIOBJ handle) {
  // A second removal must stop here: it would put the index on the free list twice, and two
  // objects would then share a slot.
  if (!FindLocked(handle)) return;
  size_t index = reinterpret_cast<uintptr_t>(handle) & kMaxSlots;
  Slot& slot = Slots()[index];
  slot.object.reset();
  // Generations stay below 2^15, so handles stay below 2^31.
  slot.generation = slot.generation % 0x7FFF + 1;
  FreeSlots().push_back(index);
}

HGDIOBJ StockHandleLocked(int index) {
  const StockTable& stock = StockLocked();
  if (index < 0 || index >= static_cast<int>(stock.objects.size())) return nullptr;
  return stock.objects[index];
}

HGDIOBJ DefaultBitmapLocked() { return StockLocked().defaultBitmap; }

}  // namespace standin::gdi
