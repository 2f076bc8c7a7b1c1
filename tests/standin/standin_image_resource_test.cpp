// LoadImageA on the stand-in's module resources: a bitmap resource (a DIB
// without its file header) found by name or number, in the module's
// compiled resources. The program's module carries none, so the test
// registers its own.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../../platform/kernel32/resources.h"
#include "../platform/gdi_test_support.h"

namespace {

using Bytes = std::vector<uint8_t>;

void Put16(Bytes& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(Bytes& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A packed 8-bit DIB, 3 x 2, pixel (x, y) of index x + y with a 4-colour table.
Bytes PackedDib() {
  Bytes b;
  Put32(b, 40);
  Put32(b, 3);
  Put32(b, 2);
  Put16(b, 1);
  Put16(b, 8);
  for (int i = 0; i < 4; ++i) Put32(b, 0);  // compression, size, resolution
  Put32(b, 4);                              // colours used
  Put32(b, 0);
  for (uint32_t i = 0; i < 4; ++i) Put32(b, 0x102030 * (i + 1));  // 0x00RRGGBB
  for (int row = 1; row >= 0; --row) {
    for (int x = 0; x < 3; ++x) b.push_back(static_cast<uint8_t>(x + row));
    b.push_back(0);  // to 32 bits
  }
  return b;
}

// One entry of a compiled resource file, named by a string or a number.
void PutEntry(Bytes& res, const Bytes& data, const char* name, int number) {
  Bytes header;
  Put32(header, static_cast<uint32_t>(data.size()));
  Put32(header, 0);  // header size, below
  Put16(header, 0xFFFF);
  Put16(header, 2);  // RT_BITMAP
  if (name) {
    for (const char* p = name; *p; ++p) Put16(header, static_cast<uint8_t>(*p));
    Put16(header, 0);
  } else {
    Put16(header, 0xFFFF);
    Put16(header, static_cast<uint32_t>(number));
  }
  while (header.size() % 4) header.push_back(0);
  Put32(header, 0);       // data version
  Put16(header, 0x1030);  // memory flags
  Put16(header, 0x0409);  // language
  Put32(header, 0);       // version
  Put32(header, 0);       // characteristics
  const uint32_t size = static_cast<uint32_t>(header.size());
  std::memcpy(&header[4], &size, 4);
  res.insert(res.end(), header.begin(), header.end());
  res.insert(res.end(), data.begin(), data.end());
  while (res.size() % 4) res.push_back(0);
}

void RegisterBitmaps() {
  // Registered resources are used where they lie, for good.
  static Bytes* res = [] {
    auto* bytes = new Bytes;
    PutEntry(*bytes, PackedDib(), "SHEET", 0);
    PutEntry(*bytes, PackedDib(), nullptr, 7);
    return bytes;
  }();
  static bool once = (standin::RegisterModuleResources(res->data(), res->size()), true);
  (void)once;
}

using gdi_test::Selected;

COLORREF TableColour(int i) {
  uint32_t v = 0x102030u * (i + 1);
  return RGB(v >> 16 & 0xFF, v >> 8 & 0xFF, v & 0xFF);
}

TEST(StandinImageResource, BitmapResourcesByNameAndNumber) {
  RegisterBitmaps();
  HINSTANCE module = GetModuleHandleA(nullptr);
  for (LPCSTR name : {static_cast<LPCSTR>("sheet"), static_cast<LPCSTR>("SHEET"),
                      static_cast<LPCSTR>(MAKEINTRESOURCEA(7)), static_cast<LPCSTR>("#7")}) {
    std::string what = IS_INTRESOURCE(name) ? "number 7" : name;
    HANDLE image = LoadImageA(module, name, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION);
    ASSERT_NE(image, nullptr) << what;
    HBITMAP bitmap = static_cast<HBITMAP>(image);
    DIBSECTION ds;
    ASSERT_EQ(GetObjectA(bitmap, sizeof ds, &ds), static_cast<int>(sizeof ds)) << what;
    EXPECT_EQ(ds.dsBm.bmWidth, 3);
    EXPECT_EQ(ds.dsBm.bmHeight, 2);
    EXPECT_EQ(ds.dsBm.bmBitsPixel, 8);
    {
      Selected selected(bitmap);
      for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
          EXPECT_EQ(selected.At(x, y), TableColour(x + y)) << what << " at " << x << "," << y;
    }
    DeleteObject(bitmap);
  }
}

TEST(StandinImageResource, ResourcesAreNotFilesAndFilesAreNotResources) {
  RegisterBitmaps();
  HINSTANCE module = GetModuleHandleA(nullptr);
  EXPECT_EQ(LoadImageA(module, "OTHER", IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION), nullptr);
  EXPECT_EQ(LoadImageA(nullptr, "SHEET", IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION), nullptr)
      << "no module";
  EXPECT_EQ(LoadImageA(module, "SHEET", IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION | LR_LOADFROMFILE),
            nullptr)
      << "there is no file of that name";
  HANDLE scaled = LoadImageA(module, "SHEET", IMAGE_BITMAP, 6, 0, LR_CREATEDIBSECTION);
  ASSERT_NE(scaled, nullptr);
  BITMAP bm;
  ASSERT_EQ(GetObjectA(scaled, sizeof bm, &bm), static_cast<int>(sizeof bm));
  EXPECT_EQ(bm.bmWidth, 6);
  EXPECT_EQ(bm.bmHeight, 2);
  DeleteObject(scaled);
}

}  // namespace
