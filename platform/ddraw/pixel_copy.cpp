#include "ddraw/pixel_copy.h"

#include "ddraw/opaque_spans.h"

#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace standin::ddraw {
namespace {

template <typename Pixel>
Pixel Load(const uint8_t* p) {
  Pixel v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

template <typename Pixel>
void Store(uint8_t* p, Pixel v) {
  std::memcpy(p, &v, sizeof v);
}

// One row, pixel by pixel: `match` false when no pixel can equal the key.
template <typename Pixel>
void KeyedRowScalar(const uint8_t* from, uint8_t* to, int count, Pixel key, Pixel keep,
                    bool match) {
  for (int x = 0; x < count; ++x) {
    Pixel v = Load<Pixel>(from + x * sizeof(Pixel));
    if (!match || v != key) Store<Pixel>(to + x * sizeof(Pixel), static_cast<Pixel>(v & keep));
  }
}

#if defined(__SSE2__)

template <typename Pixel>
__m128i Splat(Pixel v) {
  if constexpr (sizeof(Pixel) == 1) return _mm_set1_epi8(static_cast<char>(v));
  if constexpr (sizeof(Pixel) == 2) return _mm_set1_epi16(static_cast<short>(v));
  if constexpr (sizeof(Pixel) == 4) return _mm_set1_epi32(static_cast<int>(v));
}

template <typename Pixel>
__m128i Equal(__m128i a, __m128i b) {
  if constexpr (sizeof(Pixel) == 1) return _mm_cmpeq_epi8(a, b);
  if constexpr (sizeof(Pixel) == 2) return _mm_cmpeq_epi16(a, b);
  if constexpr (sizeof(Pixel) == 4) return _mm_cmpeq_epi32(a, b);
}

// Sixteen bytes of pixels: the target's where the source holds the key, the
// source's (masked) elsewhere.
template <typename Pixel>
__m128i KeyedVector(const uint8_t* from, const uint8_t* to, __m128i key, __m128i keep, bool match) {
  __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
  __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(to));
  __m128i drop = match ? Equal<Pixel>(s, key) : _mm_setzero_si128();
  return _mm_or_si128(_mm_and_si128(drop, d), _mm_andnot_si128(drop, _mm_and_si128(s, keep)));
}

template <typename Pixel>
void KeyedRow(const uint8_t* from, uint8_t* to, int count, Pixel key, Pixel keep, bool match) {
  constexpr int kLanes = 16 / sizeof(Pixel);
  if (count < kLanes) {
    KeyedRowScalar<Pixel>(from, to, count, key, keep, match);
    return;
  }
  const __m128i k = Splat<Pixel>(key), m = Splat<Pixel>(keep);
  // The last pixels as one whole vector ending at the row's end, worked out
  // before the others are stored: where it overlaps them it gives the same
  // pixels, and reading back a part of a store just made would stall.
  const int last = (count - kLanes) * static_cast<int>(sizeof(Pixel));
  const __m128i tail = KeyedVector<Pixel>(from + last, to + last, k, m, match);
  for (int x = 0; x + kLanes <= count; x += kLanes) {
    const size_t at = static_cast<size_t>(x) * sizeof(Pixel);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + at),
                     KeyedVector<Pixel>(from + at, to + at, k, m, match));
  }
  _mm_storeu_si128(reinterpret_cast<__m128i*>(to + last), tail);
}

#else

template <typename Pixel>
void KeyedRow(const uint8_t* from, uint8_t* to, int count, Pixel key, Pixel keep, bool match) {
  KeyedRowScalar<Pixel>(from, to, count, key, keep, match);
}

#endif

template <typename Pixel>
void CopyKeyed(const PixelBlock& from, const PixelBlock& to, uint32_t key, uint32_t keepMask) {
  // A key with bits beyond the pixel's never equals one.
  bool match = true;
  if constexpr (sizeof(Pixel) < 4) match = (key >> (8 * sizeof(Pixel))) == 0;
  const auto k = static_cast<Pixel>(key);
  const auto keep = static_cast<Pixel>(keepMask);
  for (int y = 0; y < from.height; ++y)
    KeyedRow<Pixel>(from.first + y * from.pitch, to.first + y * to.pitch, from.width, k, keep,
                    match);
}

template <typename Word>
void CopyEnds(const uint8_t* from, uint8_t* to, size_t n, Word keep) {
  const Word first = Load<Word>(from) & keep, last = Load<Word>(from + n - sizeof(Word)) & keep;
  Store<Word>(to, first);
  Store<Word>(to + n - sizeof(Word), last);
}

#if defined(__SSE2__)
inline void Copy16(const uint8_t* from, uint8_t* to, __m128i keep) {
  __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_and_si128(v, keep));
}
#endif

// Copies the runs of one group: runs of n bytes, 2^g <= n < 2^(g+1) (the
// last group: any longer), each by stores of one width at its two ends,
// overlapping in the middle. Every byte stored is a copied pixel's: nothing
// of the target is read. `keep` repeats the pixel's mask.
template <int kGroup>
void CopyGroup(const OpaqueRun* run, const OpaqueRun* end, const uint8_t* from, ptrdiff_t fromPitch,
               uint8_t* to, ptrdiff_t toPitch, uint64_t keep) {
#if defined(__SSE2__)
  const __m128i k = _mm_set1_epi64x(static_cast<long long>(keep));
#endif
  for (; run != end; ++run) {
    const uint8_t* s = from + run->row * fromPitch + run->offset;
    uint8_t* d = to + run->row * toPitch + run->offset;
    const size_t n = static_cast<size_t>(run->length);
    if constexpr (kGroup == 0) {
      *d = *s;
    } else if constexpr (kGroup == 1) {
      CopyEnds<uint16_t>(s, d, n, static_cast<uint16_t>(keep));
    } else if constexpr (kGroup == 2) {
      CopyEnds<uint32_t>(s, d, n, static_cast<uint32_t>(keep));
    } else if constexpr (kGroup == 3) {
      CopyEnds<uint64_t>(s, d, n, keep);
    } else {
#if defined(__SSE2__)
      if constexpr (kGroup == 4) {
        Copy16(s, d, k);
        Copy16(s + n - 16, d + n - 16, k);
      } else if constexpr (kGroup == 5) {
        Copy16(s, d, k);
        Copy16(s + 16, d + 16, k);
        Copy16(s + n - 32, d + n - 32, k);
        Copy16(s + n - 16, d + n - 16, k);
      } else {
        for (size_t at = 0; at + 16 < n; at += 16) Copy16(s + at, d + at, k);
        Copy16(s + n - 16, d + n - 16, k);
      }
#else
      for (size_t at = 0; at + 8 < n; at += 8)
        Store<uint64_t>(d + at, Load<uint64_t>(s + at) & keep);
      Store<uint64_t>(d + n - 8, Load<uint64_t>(s + n - 8) & keep);
#endif
    }
  }
}

template <int... kGroups>
void CopyAllGroups(std::integer_sequence<int, kGroups...>, const OpaqueRuns& runs,
                   const PixelBlock& from, const PixelBlock& to, uint64_t keep) {
  (CopyGroup<kGroups>(runs.runs + (kGroups > 0 ? runs.groupEnd[kGroups > 0 ? kGroups - 1 : 0] : 0),
                      runs.runs + runs.groupEnd[kGroups], from.first, from.pitch, to.first,
                      to.pitch, keep),
   ...);
}

}  // namespace

void CopyRuns(const PixelBlock& from, const PixelBlock& to, int bytesPerPixel,
              const OpaqueRuns& runs, uint32_t keepMask) {
  // Masks other than the 32-bit pixel's keep everything.
  const uint64_t keep = bytesPerPixel == 4 ? (uint64_t{keepMask} << 32 | keepMask) : ~uint64_t{0};
  CopyAllGroups(std::make_integer_sequence<int, kRunGroups>(), runs, from, to, keep);
}

void CopyPixels(const PixelBlock& from, const PixelBlock& to, int bytesPerPixel) {
  const size_t bytes = static_cast<size_t>(from.width) * bytesPerPixel;
  for (int y = 0; y < from.height; ++y)
    std::memcpy(to.first + y * to.pitch, from.first + y * from.pitch, bytes);
}

void CopyPixelsKeyed(const PixelBlock& from, const PixelBlock& to, int bytesPerPixel, uint32_t key,
                     uint32_t keepMask) {
  switch (bytesPerPixel) {
    case 1:
      CopyKeyed<uint8_t>(from, to, key, keepMask);
      break;
    case 2:
      CopyKeyed<uint16_t>(from, to, key, keepMask);
      break;
    case 4:
      CopyKeyed<uint32_t>(from, to, key, keepMask);
      break;
    default:
      break;
  }
}

}  // namespace standin::ddraw
