// Checks, before the figures are taken, that the stand-in's BltFast gives
// exactly the pixels of SDL2's blit of the same rectangle: random pictures,
// keys and rectangles on each pixel format, each rectangle blitted again
// (the second time from the kept runs of a glyph), and again after the
// source changed through Lock, GetDC, a blit onto it and SetColorKey.
// Prints "N passed, N failed" and fails when any case does.
#include <SDL.h>
#include <ddraw.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "ddraw_support.h"

namespace {

Uint32 SdlFormat(int bits) {
  switch (bits) {
    case 8:
      return SDL_PIXELFORMAT_INDEX8;
    case 16:
      return SDL_PIXELFORMAT_RGB565;
    case 24:
      return SDL_PIXELFORMAT_BGR24;
    default:
      return SDL_PIXELFORMAT_RGB888;
  }
}

struct Picture {
  int width, height, bytes;
  std::vector<uint8_t> pixels;  // rows of width * bytes
  uint32_t At(int x, int y) const {
    uint32_t v = 0;
    std::memcpy(&v, &pixels[(y * width + x) * bytes], bytes);
    return v;
  }
};

Picture Read(IDirectDrawSurface* s) {
  DDSURFACEDESC d{};
  d.dwSize = sizeof d;
  Picture p{};
  if (s->Lock(nullptr, &d, DDLOCK_WAIT, nullptr) != DD_OK) return p;
  p.width = static_cast<int>(d.dwWidth);
  p.height = static_cast<int>(d.dwHeight);
  p.bytes = static_cast<int>(d.ddpfPixelFormat.dwRGBBitCount / 8);
  p.pixels.resize(static_cast<size_t>(p.width) * p.height * p.bytes);
  for (int y = 0; y < p.height; ++y)
    std::memcpy(&p.pixels[static_cast<size_t>(y) * p.width * p.bytes],
                static_cast<uint8_t*>(d.lpSurface) + y * d.lPitch,
                static_cast<size_t>(p.width) * p.bytes);
  s->Unlock(nullptr);
  return p;
}

void Write(IDirectDrawSurface* s, const Picture& p) {
  DDSURFACEDESC d{};
  d.dwSize = sizeof d;
  if (s->Lock(nullptr, &d, DDLOCK_WAIT, nullptr) != DD_OK) return;
  for (int y = 0; y < p.height; ++y)
    std::memcpy(static_cast<uint8_t*>(d.lpSurface) + y * d.lPitch,
                &p.pixels[static_cast<size_t>(y) * p.width * p.bytes],
                static_cast<size_t>(p.width) * p.bytes);
  s->Unlock(nullptr);
}

SDL_Surface* ToSdl(const Picture& p, int bits) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, p.width, p.height, bits, SdlFormat(bits));
  for (int y = 0; y < p.height; ++y)
    std::memcpy(static_cast<uint8_t*>(s->pixels) + y * s->pitch,
                &p.pixels[static_cast<size_t>(y) * p.width * p.bytes],
                static_cast<size_t>(p.width) * p.bytes);
  return s;
}

// What SDL's blit makes of `target` with `source`'s rectangle at (x, y).
Picture SdlBlit(const Picture& source, Picture target, int bits, const RECT& r, int x, int y,
                bool keyed, uint32_t key) {
  SDL_Surface* s = ToSdl(source, bits);
  SDL_Surface* t = ToSdl(target, bits);
  if (bits == 8) SDL_SetPaletteColors(t->format->palette, s->format->palette->colors, 0, 256);
  if (keyed) SDL_SetColorKey(s, SDL_TRUE, key);
  SDL_Rect from{r.left, r.top, r.right - r.left, r.bottom - r.top};
  SDL_Rect to{x, y, 0, 0};
  SDL_BlitSurface(s, &from, t, &to);
  for (int row = 0; row < target.height; ++row)
    std::memcpy(&target.pixels[static_cast<size_t>(row) * target.width * target.bytes],
                static_cast<uint8_t*>(t->pixels) + row * t->pitch,
                static_cast<size_t>(target.width) * target.bytes);
  SDL_FreeSurface(s);
  SDL_FreeSurface(t);
  return target;
}

class Checker {
 public:
  explicit Checker(unsigned seed) : random_(seed) {}

  void Run(int bits) {
    testing_support::DirectDrawFixture directDraw;
    const int width = Between(1, 70), height = Between(1, 40);
    IDirectDrawSurface* source = directDraw.CreateSurface(width, height, bits);
    IDirectDrawSurface* target = directDraw.CreateSurface(80, 50, bits);
    if (!source || !target) {
      Fail(bits, "surfaces not made");
      return;
    }
    // Few distinct values, so that the key is met often; 32-bit values
    // with and without bits in the byte that holds no colour.
    const int bytes = bits / 8;
    std::vector<uint32_t> values;
    for (int i = 0; i < 4; ++i) values.push_back(Value(bytes));
    Picture picture = Randomised(Read(source), values);
    Write(source, picture);
    Write(target, Randomised(Read(target), {Value(bytes), Value(bytes)}));

    uint32_t key = values[Between(0, 3)];
    // Bits beyond the pixel's, or in the 32-bit pixel's byte of no colour.
    if (Between(0, 5) == 0) key |= 1u << Between(bytes < 4 ? bytes * 8 : 24, 31);
    bool hasKey = Between(0, 4) != 0;
    if (hasKey) SetKey(source, key);
    // A few rectangles, blitted again and again as glyphs are.
    RECT rects[3];
    for (RECT& r : rects) {
      r.left = Between(0, width - 1);
      r.top = Between(0, height - 1);
      r.right = Between(r.left + 1, width);
      r.bottom = Between(r.top + 1, height);
    }
    for (int round = 0; round < 12; ++round) {
      const DWORD flags = Between(0, 3) ? DDBLTFAST_SRCCOLORKEY : DDBLTFAST_NOCOLORKEY;
      RECT r = rects[Between(0, 2)];
      const int x = Between(0, 80 - (r.right - r.left)), y = Between(0, 50 - (r.bottom - r.top));
      for (int again = 0; again < 2; ++again) {
        Picture before = Read(target);
        HRESULT hr = target->BltFast(x, y, source, &r, flags);
        const bool keyed = hasKey && (flags & DDBLTFAST_SRCCOLORKEY);
        Picture expected = SdlBlit(picture, before, bits, r, x, y, keyed, key);
        if (hr != DD_OK)
          Fail(bits, "BltFast failed");
        else if (Read(target).pixels != expected.pixels)
          Fail(bits, "pixels differ from SDL's");
        else
          ++passed_;
      }
      // Changes to the source the next blits must see.
      switch (Between(0, 4)) {
        case 0:
          picture = Randomised(picture, values);
          Write(source, picture);
          break;
        case 1: {
          HDC dc;
          if (source->GetDC(&dc) == DD_OK) {
            SetPixel(dc, Between(0, width - 1), Between(0, height - 1), RGB(1, 2, 3));
            source->ReleaseDC(dc);
          }
          picture = Snapshot(directDraw, source, bits);
          break;
        }
        case 2: {
          RECT all{0, 0, std::min(width, 80), std::min(height, 50)};
          source->BltFast(0, 0, target, &all, DDBLTFAST_NOCOLORKEY);
          picture = Snapshot(directDraw, source, bits);
          break;
        }
        case 3:
          key = values[Between(0, 3)];
          hasKey = true;
          SetKey(source, key);
          break;
        default:
          break;
      }
    }
    source->Release();
    target->Release();
  }

  // The source's pixels read without locking it, which would drop its kept
  // runs and so hide whether the change itself did.
  static Picture Snapshot(const testing_support::DirectDrawFixture& directDraw,
                          IDirectDrawSurface* source, int bits) {
    DDSURFACEDESC d{};
    d.dwSize = sizeof d;
    source->GetSurfaceDesc(&d);
    IDirectDrawSurface* copy =
        directDraw.CreateSurface(static_cast<int>(d.dwWidth), static_cast<int>(d.dwHeight), bits);
    copy->BltFast(0, 0, source, nullptr, DDBLTFAST_NOCOLORKEY);
    Picture p = Read(copy);
    copy->Release();
    return p;
  }

  int passed() const { return passed_; }
  int failed() const { return failed_; }

 private:
  int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  uint32_t Value(int bytes) {
    uint32_t v = static_cast<uint32_t>(random_());
    if (bytes == 4 && Between(0, 1)) v &= 0x00FFFFFF;
    return bytes == 4 ? v : v & ((1u << (8 * bytes)) - 1);
  }
  Picture Randomised(Picture p, const std::vector<uint32_t>& values) {
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x) {
        uint32_t v = values[Between(0, static_cast<int>(values.size()) - 1)];
        std::memcpy(&p.pixels[(static_cast<size_t>(y) * p.width + x) * p.bytes], &v, p.bytes);
      }
    return p;
  }
  static void SetKey(IDirectDrawSurface* s, uint32_t key) {
    DDCOLORKEY k{key, key};
    s->SetColorKey(DDCKEY_SRCBLT, &k);
  }
  void Fail(int bits, const char* what) {
    if (failed_++ < 10) std::printf("%d bits: %s\n", bits, what);
  }

  std::mt19937 random_;
  int passed_ = 0, failed_ = 0;
};

}  // namespace

int main() {
  Checker checker(20240611);
  for (int i = 0; i < 200; ++i)
    for (int bits : {8, 16, 24, 32}) checker.Run(bits);
  std::printf("%d passed, %d failed\n", checker.passed(), checker.failed());
  return checker.failed() ? 1 : 0;
}
