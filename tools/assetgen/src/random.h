// Deterministic randomness for the generator: every "random" value is a function of a fixed
// seed, so the assets come out byte for byte the same on every run.
#pragma once

#include <cmath>
#include <cstdint>

namespace assetgen {

// SplitMix64: small, fast and fully specified, unlike std::default_random_engine whose
// distributions differ between standard libraries.
class Random {
 public:
  explicit Random(uint64_t seed) : state_(seed) {}

  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }

  // Uniform in [0, 1).
  double Uniform() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }

  // Uniform in [lo, hi).
  double Uniform(double lo, double hi) { return lo + (hi - lo) * Uniform(); }

  // Uniform in [-1, 1): white noise for the sounds.
  double Noise() { return Uniform() * 2.0 - 1.0; }

 private:
  uint64_t state_;
};

// A hash of a lattice point, in [0, 1): the base of the value noise below.
inline double LatticeValue(int64_t x, int64_t y, uint64_t seed) {
  uint64_t h = seed ^ (static_cast<uint64_t>(x) * 0x9E3779B97F4A7C15ull) ^
               (static_cast<uint64_t>(y) * 0xC2B2AE3D27D4EB4Full);
  h = (h ^ (h >> 31)) * 0xBF58476D1CE4E5B9ull;
  h = (h ^ (h >> 29)) * 0x94D049BB133111EBull;
  h ^= h >> 32;
  return static_cast<double>(h >> 11) * (1.0 / 9007199254740992.0);
}

// Smooth value noise in [0, 1): bilinear between lattice points with a smoothstep fade.
// (sx, sy) is the lattice spacing in pixels, so the grain can be stretched like paper fibres.
inline double ValueNoise(double x, double y, double sx, double sy, uint64_t seed) {
  const double fx = x / sx;
  const double fy = y / sy;
  const double ix = std::floor(fx);
  const double iy = std::floor(fy);
  const double tx = fx - ix;
  const double ty = fy - iy;
  const double ux = tx * tx * (3.0 - 2.0 * tx);
  const double uy = ty * ty * (3.0 - 2.0 * ty);
  const auto x0 = static_cast<int64_t>(ix);
  const auto y0 = static_cast<int64_t>(iy);
  const double a = LatticeValue(x0, y0, seed);
  const double b = LatticeValue(x0 + 1, y0, seed);
  const double c = LatticeValue(x0, y0 + 1, seed);
  const double d = LatticeValue(x0 + 1, y0 + 1, seed);
  const double top = a + (b - a) * ux;
  const double bottom = c + (d - c) * ux;
  return top + (bottom - top) * uy;
}

}  // namespace assetgen
