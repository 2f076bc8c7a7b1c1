/*
 * Finds the opaque runs of a keyed rectangle and remembers them in a hash table under the
 * rectangle and key. On a miss, Find makes room, scans the pixels row by row and appends the runs,
 * sorted by length group, to one array shared by all entries. Pixel changes are not noticed here,
 * so Clear must come between a change and the next Find.
 */
#include "ddraw/opaque_spans.h"

#include <cstring>

namespace standin::ddraw {
namespace {

// Glyph-sized rectangles are kept; larger ones are copied by the keyed loop.
constexpr int64_t kMaxArea = 256 * 256;
// Bounds on what one surface keeps, whatever its blits look like.
constexpr size_t kMaxEntries = 4096;
constexpr size_t kMaxRuns = size_t{1} << 20;

size_t Hash(const RECT& r, uint32_t key) {
  uint64_t h = static_cast<uint32_t>(r.left) * 0x9E3779B97F4A7C15ull ^
               static_cast<uint32_t>(r.top) * 0xC2B2AE3D27D4EB4Full ^
               static_cast<uint32_t>(r.right) * 0x165667B19E3779F9ull ^
               static_cast<uint32_t>(r.bottom) * 0xD6E8FEB86659FD93ull ^ key;
  // Folds the high half into the low one, because Slot uses only the low bits.
  return static_cast<size_t>(h ^ h >> 32);
}

bool Same(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The last group takes everything from 64 bytes up. For 12 bytes, g passes 2, 4 and 8 and stops at
// 16, giving group 3 (8 to 15 bytes).
int Group(int32_t bytes) {
  int g = 0;
  while (g + 1 < kRunGroups && bytes >= (2 << g)) ++g;
  return g;
}

template <typename Pixel>
void ScanRow(const uint8_t* row, int y, int width, uint32_t key, std::vector<OpaqueRun>& runs) {
  constexpr int32_t kBytes = sizeof(Pixel);
  // A key with bits beyond the pixel's equals none of them.
  if constexpr (sizeof(Pixel) < 4) {
    // Without this the cast below would cut the key short: 0x1FF would match 8-bit pixels of 0xFF.
    // The whole row is one run instead.
    if (key >> (8 * sizeof(Pixel))) {
      runs.push_back(OpaqueRun{y, 0, width * kBytes});
      return;
    }
  }
  const auto k = static_cast<Pixel>(key);
  auto at = [row](int x) {
    Pixel v;
    std::memcpy(&v, row + x * sizeof(Pixel), sizeof v);
    return v;
  };
  for (int x = 0; x < width;) {
    if (at(x) == k) {
      ++x;
      continue;
    }
    const int begin = x;
    while (x < width && at(x) != k) ++x;
    runs.push_back(OpaqueRun{y, begin * kBytes, (x - begin) * kBytes});
  }
}

}  // namespace

bool OpaqueSpans::Find(const RECT& rect, const PixelBlock& block, int bytesPerPixel, uint32_t key,
                       OpaqueRuns* runs) {
  if (static_cast<int64_t>(block.width) * block.height > kMaxArea) return false;
  Entry* entry = table_.empty() ? nullptr : Slot(rect, key);
  if (!entry || !entry->used) {
    // Counts the worst case before scanning, every other pixel opaque: a row of 5 pixels can give
    // 3 runs. Scan therefore needs no limit of its own.
    if (entries_ >= kMaxEntries ||
        runs_.size() + static_cast<size_t>(block.width + 1) / 2 * block.height > kMaxRuns)
      return false;
    // Keeps the table at most half full: with 256 slots, the 129th entry makes it grow. Growing
    // moves the entries, so the slot is looked up again afterwards.
    if ((entries_ + 1) * 2 > table_.size()) Grow();
    entry = Slot(rect, key);
    *entry = Entry{};
    entry->rect = rect;
    entry->key = key;
    entry->used = true;
    ++entries_;
    Scan(block, bytesPerPixel, key, *entry);
  }
  // Points into runs_, which a later scan may reallocate; entries hold an index for that reason.
  runs->runs = runs_.data() + entry->first;
  std::memcpy(runs->groupEnd, entry->groupEnd, sizeof runs->groupEnd);
  return true;
}

void OpaqueSpans::Clear() {
  if (!entries_) return;
  // Slots are only marked free, so the table keeps its size for the next use.
  for (Entry& e : table_) e.used = false;
  entries_ = 0;
  runs_.clear();
}

OpaqueSpans::Entry* OpaqueSpans::Slot(const RECT& rect, uint32_t key) {
  const size_t mask = table_.size() - 1;
  // Linear probing; it ends because free slots always remain. Entries are never removed singly, so
  // no probe sequence is broken.
  for (size_t i = Hash(rect, key) & mask;; i = (i + 1) & mask) {
    Entry& e = table_[i];
    if (!e.used || (e.key == key && Same(e.rect, rect))) return &e;
  }
}

void OpaqueSpans::Grow() {
  // Built as the new, larger table, then swapped, after which it holds the old entries.
  std::vector<Entry> old(table_.empty() ? 256 : table_.size() * 2, Entry{});
  old.swap(table_);
  for (const Entry& e : old)
    if (e.used) *Slot(e.rect, e.key) = e;
}

void OpaqueSpans::Scan(const PixelBlock& block, int bytesPerPixel, uint32_t key, Entry& entry) {
  scratch_.clear();
  for (int y = 0; y < block.height; ++y) {
    const uint8_t* row = block.first + y * block.pitch;
    if (bytesPerPixel == 1)
      ScanRow<uint8_t>(row, y, block.width, key, scratch_);
    else if (bytesPerPixel == 2)
      ScanRow<uint16_t>(row, y, block.width, key, scratch_);
    else
      ScanRow<uint32_t>(row, y, block.width, key, scratch_);
  }
  entry.first = static_cast<uint32_t>(runs_.size());
  // One pass per group keeps the runs of a group in row order. The ends are counted from the
  // entry's first run, not from the start of runs_.
  for (int g = 0; g < kRunGroups; ++g) {
    for (const OpaqueRun& run : scratch_)
      if (Group(run.length) == g) runs_.push_back(run);
    entry.groupEnd[g] = static_cast<uint32_t>(runs_.size()) - entry.first;
  }
}

}  // namespace standin::ddraw
