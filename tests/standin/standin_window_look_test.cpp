// The stand-in's windows as they look: the main window black under its menu
// bar, the dialog's face with its controls, and the program's icon decoded
// from the module's resources.
#include <SDL.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "../../platform/user32/icons.h"
#include "observe.h"

namespace {

using standin::observe::CaptureWindow;
using standin::observe::WindowPicture;

constexpr uint32_t kBlack = 0x000000;

uint32_t Rgb(COLORREF color) {
  return GetRValue(color) << 16 | GetGValue(color) << 8 | GetBValue(color);
}

// Pixels in [x0, x1) x [y0, y1) of `picture` darker than mid-grey.
int DarkPixels(const WindowPicture& picture, int x0, int y0, int x1, int y1) {
  int dark = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      if ((picture.At(x, y) & 0xFF) < 0x80) ++dark;
  return dark;
}

LRESULT CALLBACK Plain(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

// The main window as WinMain makes it: black background, menu 104.
HWND NewMainWindow() {
  static const bool registered = [] {
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = Plain;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hIcon = LoadIconA(windowClass.hInstance, MAKEINTRESOURCEA(101));
    windowClass.hIconSm = windowClass.hIcon;
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszMenuName = MAKEINTRESOURCEA(104);
    windowClass.lpszClassName = "QuorbelLook";
    return RegisterClassExA(&windowClass) != 0;
  }();
  EXPECT_TRUE(registered);
  return CreateWindowExA(0, "QuorbelLook", "Quorbel", WS_OVERLAPPEDWINDOW, 0, 0, 320, 200, nullptr,
                         nullptr, GetModuleHandleA(nullptr), nullptr);
}

TEST(StandinWindowLook, MainWindowIsBlackUnderItsMenuBar) {
  HWND hwnd = NewMainWindow();
  ASSERT_NE(hwnd, nullptr);
  ShowWindow(hwnd, SW_SHOWDEFAULT);
  UpdateWindow(hwnd);
  WindowPicture picture = CaptureWindow(hwnd);
  ASSERT_EQ(picture.width, 320);
  ASSERT_EQ(picture.height, 200);
  RECT client;
  GetClientRect(hwnd, &client);
  const int bar = picture.height - client.bottom;
  ASSERT_GT(bar, 10) << "a strip for the menu bar";
  // The client area: black, all of it.
  EXPECT_EQ(DarkPixels(picture, 0, bar, 320, 200), 320 * (200 - bar));
  EXPECT_EQ(picture.At(0, bar), kBlack);
  EXPECT_EQ(picture.At(319, 199), kBlack);
  // The bar: light grey, with "File" and "Options" written at its left and
  // nothing further right.
  const uint32_t grey = Rgb(GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(picture.At(0, 0), grey);
  EXPECT_EQ(picture.At(200, bar / 2), grey);
  EXPECT_GT(DarkPixels(picture, 0, 0, 30, bar), 10) << "File";
  EXPECT_GT(DarkPixels(picture, 30, 0, 80, bar), 20) << "Options";
  EXPECT_EQ(DarkPixels(picture, 100, 0, 320, bar), 0);
  DestroyWindow(hwnd);
}

// The 32 x 32 image of app/quorbel.ico, read here on its own: the file's one
// image is the resource's RT_ICON, a DIB of 4 bits per pixel with its mask.
std::vector<uint32_t> IconFromFile() {
  std::ifstream file(QUORBEL_ASSETS_DIR "/../app/quorbel.ico", std::ios::binary);
  std::vector<uint8_t> ico((std::istreambuf_iterator<char>(file)), {});
  std::vector<uint32_t> argb;
  if (ico.size() < 22) return argb;
  auto u32 = [&](size_t at) {
    return ico[at] | ico[at + 1] << 8 | ico[at + 2] << 16 | uint32_t(ico[at + 3]) << 24;
  };
  const size_t dib = u32(18);
  const size_t palette = dib + 40, colors = palette + 16 * 4, mask = colors + 16 * 32;
  if (ico.size() < mask + 4 * 32) return {};
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      int row = 31 - y;  // bottom-up
      uint8_t pair = ico[colors + row * 16 + x / 2];
      int index = x % 2 ? pair & 0x0F : pair >> 4;
      bool transparent = ico[mask + row * 4 + x / 8] & (0x80 >> (x % 8));
      const uint8_t* bgr = &ico[palette + index * 4];
      argb.push_back(transparent ? 0 : 0xFF000000u | bgr[2] << 16 | bgr[1] << 8 | bgr[0]);
    }
  }
  return argb;
}

TEST(StandinWindowLook, IconGroupIsDecodedWithItsMask) {
  HICON icon = LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(101));
  SDL_Surface* picture = standin::user32::IconSurface(icon);
  ASSERT_NE(picture, nullptr);
  ASSERT_EQ(picture->w, 32);
  ASSERT_EQ(picture->h, 32);
  ASSERT_EQ(picture->format->format, static_cast<Uint32>(SDL_PIXELFORMAT_ARGB8888));
  std::vector<uint32_t> expected = IconFromFile();
  ASSERT_EQ(expected.size(), 32u * 32u);
  int differing = 0;
  for (int y = 0; y < 32; ++y) {
    auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(picture->pixels) +
                                                  y * picture->pitch);
    for (int x = 0; x < 32; ++x)
      if (row[x] != expected[y * 32 + x]) ++differing;
  }
  EXPECT_EQ(differing, 0);
  // What the icon's generator drew: a round key on a transparent square.
  auto at = [&](int x, int y) {
    return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(picture->pixels) +
                                             y * picture->pitch)[x];
  };
  EXPECT_EQ(at(0, 0) >> 24, 0u) << "a transparent corner";
  EXPECT_EQ(at(31, 31) >> 24, 0u);
  EXPECT_EQ(at(15, 1), 0xFF000000u) << "the black rim";
  EXPECT_EQ(at(1, 15), 0xFF000000u);
}

struct DialogLook {
  WindowPicture picture;
  RECT edit;  // in the dialog's client coordinates
};

INT_PTR CALLBACK CaptureOnce(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    PostMessageA(dialog, WM_APP, 0, lParam);
    return TRUE;
  }
  if (message == WM_APP) {
    auto* look = reinterpret_cast<DialogLook*>(lParam);
    look->picture = CaptureWindow(dialog);
    GetWindowRect(GetDlgItem(dialog, 1000), &look->edit);
    POINT origin{0, 0};
    ClientToScreen(dialog, &origin);
    look->edit.left -= origin.x;
    look->edit.right -= origin.x;
    look->edit.top -= origin.y;
    look->edit.bottom -= origin.y;
    EndDialog(dialog, 1);
    return TRUE;
  }
  return FALSE;
}

TEST(StandinWindowLook, DialogIsItsFaceWithItsControlsOnIt) {
  DialogLook look;
  ASSERT_EQ(DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(105), nullptr, CaptureOnce,
                            reinterpret_cast<LPARAM>(&look)),
            1);
  const WindowPicture& picture = look.picture;
  ASSERT_GT(picture.width, 0);
  // The template's layout in the dialog's units, as MapDialogRect would
  // convert them: 186 x 95 units make the whole picture.
  auto x = [&](int units) { return units * picture.width / 186; };
  auto y = [&](int units) { return units * picture.height / 95; };
  const uint32_t face = Rgb(GetSysColor(COLOR_3DFACE));
  EXPECT_EQ(picture.At(x(3), y(92)), face);
  EXPECT_EQ(picture.At(x(150), y(60)), face) << "below the buttons";
  // The edit box: white inside its sunken edge.
  const RECT& edit = look.edit;
  const int middle = (edit.left + edit.right) / 2;
  EXPECT_EQ(picture.At(middle, edit.bottom - 5), 0xFFFFFFu);
  EXPECT_EQ(picture.At(middle, edit.top), Rgb(GetSysColor(COLOR_BTNSHADOW)));
  EXPECT_EQ(picture.At(middle, edit.top + 1), Rgb(GetSysColor(COLOR_3DDKSHADOW)));
  EXPECT_EQ(picture.At(middle, edit.bottom - 1), Rgb(GetSysColor(COLOR_BTNHIGHLIGHT)));
  EXPECT_EQ(picture.At(middle, edit.bottom - 2), Rgb(GetSysColor(COLOR_3DLIGHT)));
  EXPECT_EQ(picture.At(edit.left - 1, edit.top + 5), face);
  // The prompt and the buttons' captions are written.
  EXPECT_GT(DarkPixels(picture, x(7), y(7), x(121), y(29)), 50) << "the prompt";
  EXPECT_GT(DarkPixels(picture, x(140), y(9), x(170), y(19)), 5) << "OK";
  EXPECT_GT(DarkPixels(picture, x(135), y(26), x(175), y(36)), 10) << "Cancel";
}

}  // namespace
