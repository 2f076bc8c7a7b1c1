#include "kernel32/resources.h"

#include <strings.h>

#include <cstring>
#include <mutex>
#include <optional>
#include <vector>

namespace standin {
namespace {

struct ResourceId {
  bool isNumber = false;
  WORD number = 0;
  std::string text;   // upper-case
  bool ascii = true;  // names beyond ASCII are never matched, rather than wrongly
};

struct Entry {
  ResourceId type, name;
  LANGID language;
  const uint8_t* data;
  size_t size;
};

// Made on first use: the program's generated registration runs from a static
// initialiser that may come before this file's own. Never destroyed: threads
// may look resources up while the process ends.
std::mutex& Mutex() {
  static auto* mutex = new std::mutex;
  return *mutex;
}
std::vector<Entry>& Entries() {
  static auto* entries = new std::vector<Entry>;
  return *entries;
}

uint32_t ReadU32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }
uint16_t ReadU16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

// Reads a name-or-ordinal field of a resource header; advances `pos`.
std::optional<ResourceId> ReadId(const uint8_t* base, size_t end, size_t& pos) {
  if (pos + 2 > end) return std::nullopt;
  ResourceId id;
  if (ReadU16(base + pos) == 0xFFFF) {
    if (pos + 4 > end) return std::nullopt;
    id.isNumber = true;
    id.number = ReadU16(base + pos + 2);
    pos += 4;
    return id;
  }
  while (true) {
    if (pos + 2 > end) return std::nullopt;
    uint16_t c = ReadU16(base + pos);
    pos += 2;
    if (c == 0) break;
    if (c >= 0x80) id.ascii = false;
    id.text.push_back(static_cast<char>(::toupper(c & 0x7F)));
  }
  return id;
}

ResourceId FromArgument(LPCSTR arg) {
  ResourceId id;
  if (IS_INTRESOURCE(arg)) {
    id.isNumber = true;
    id.number = static_cast<WORD>(reinterpret_cast<ULONG_PTR>(arg));
  } else if (arg[0] == '#') {
    id.isNumber = true;
    id.number = static_cast<WORD>(std::strtoul(arg + 1, nullptr, 10));
  } else {
    for (const char* p = arg; *p; ++p) {
      auto c = static_cast<unsigned char>(*p);
      if (c >= 0x80) id.ascii = false;
      id.text.push_back(static_cast<char>(::toupper(c & 0x7F)));
    }
  }
  return id;
}

bool Same(const ResourceId& a, const ResourceId& b) {
  if (a.isNumber != b.isNumber) return false;
  return a.isNumber ? a.number == b.number : a.ascii && b.ascii && a.text == b.text;
}

}  // namespace

HINSTANCE ModuleHandle() { return reinterpret_cast<HINSTANCE>(static_cast<ULONG_PTR>(0x400000)); }

namespace {

// The entries of a compiled resource file, up to the first damage.
std::vector<Entry> ParseResourceFile(const void* data, size_t size) {
  const auto* base = static_cast<const uint8_t*>(data);
  std::vector<Entry> entries;
  size_t pos = 0;
  while (base && pos + 8 <= size) {
    uint32_t dataSize = ReadU32(base + pos);
    uint32_t headerSize = ReadU32(base + pos + 4);
    size_t headerEnd = pos + headerSize;
    if (headerSize < 16 || headerEnd > size || dataSize > size - headerEnd) break;
    size_t p = pos + 8;
    auto type = ReadId(base, headerEnd, p);
    auto name = type ? ReadId(base, headerEnd, p) : std::nullopt;
    if (!name) break;
    p = (p + 3) & ~size_t(3);
    // DataVersion (4), MemoryFlags (2), LanguageId (2), Version (4), Characteristics (4).
    if (p + 16 > headerEnd) break;
    LANGID language = ReadU16(base + p + 6);
    // The first entry of a .res file is an empty marker of type 0.
    if (!(type->isNumber && type->number == 0))
      entries.push_back({*type, *name, language, base + headerEnd, dataSize});
    pos = (headerEnd + dataSize + 3) & ~size_t(3);
  }
  return entries;
}

}  // namespace

std::vector<ResourceData> ReadResourceFile(const void* data, size_t size) {
  std::vector<ResourceData> out;
  for (const Entry& e : ParseResourceFile(data, size)) out.push_back({e.data, e.size, e.language});
  return out;
}

void RegisterModuleResources(const void* data, size_t size) {
  std::vector<Entry> entries = ParseResourceFile(data, size);
  std::lock_guard<std::mutex> lock(Mutex());
  Entries().insert(Entries().end(), entries.begin(), entries.end());
}

ResourceData FindModuleResource(HMODULE module, LPCSTR type, LPCSTR name) {
  if (module != ModuleHandle() || !type || !name) return {};
  ResourceId wantType = FromArgument(type);
  ResourceId wantName = FromArgument(name);
  std::lock_guard<std::mutex> lock(Mutex());
  for (const Entry& e : Entries())
    if (Same(e.type, wantType) && Same(e.name, wantName)) return {e.data, e.size, e.language};
  return {};
}

}  // namespace standin
