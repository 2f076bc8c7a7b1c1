#include "stamp.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "random.h"

namespace assetgen {

namespace {

constexpr int kLetterSize = 11;
constexpr int kCentreSize = 12;
constexpr uint64_t kWearSeed = 0x57A3Bu;

// The stamp's ink before it meets the paper: coverage 0..1 around the stamp's centre.
class Canvas {
 public:
  explicit Canvas(int half) : half_(half), size_(2 * half + 1), alpha_(size_ * size_, 0.0) {}

  int half() const { return half_; }
  double At(int x, int y) const { return alpha_[Index(x, y)]; }

  // Overlapping strokes do not pile up: a stamp lays one layer of ink.
  void Add(int x, int y, double a) {
    if (x < -half_ || y < -half_ || x > half_ || y > half_) return;
    double& v = alpha_[Index(x, y)];
    v = std::max(v, std::min(1.0, a));
  }

  void Ring(double radius, double width) {
    for (int y = -half_; y <= half_; ++y) {
      for (int x = -half_; x <= half_; ++x) {
        const double d = std::fabs(std::hypot(x, y) - radius);
        Add(x, y, std::clamp(width / 2.0 + 0.5 - d, 0.0, 1.0));
      }
    }
  }

  // One letter with its baseline's middle at (x, y), the baseline running in the
  // direction `angle` (clockwise from the x axis, as the page shows it).
  void Letter(const TypeFace& face, int size, char ch, double x, double y, double angle) {
    RenderedGlyph glyph;
    if (ch == ' ' || !face.RenderTurned(ch, size, -angle, glyph)) return;
    const double half_advance = face.Advance(ch, size) / 2.0;
    const double ox = x - half_advance * std::cos(angle);
    const double oy = y - half_advance * std::sin(angle);
    const int left = static_cast<int>(std::lround(ox)) + glyph.left;
    const int top = static_cast<int>(std::lround(oy)) - glyph.top;
    for (int gy = 0; gy < glyph.height; ++gy) {
      for (int gx = 0; gx < glyph.width; ++gx) Add(left + gx, top + gy, glyph.At(gx, gy) / 255.0);
    }
  }

 private:
  size_t Index(int x, int y) const {
    return static_cast<size_t>(y + half_) * size_ + static_cast<size_t>(x + half_);
  }
  int half_;
  int size_;
  std::vector<double> alpha_;
};

// Centre of each letter along a line of text, from the text's middle, in pixels.
std::vector<double> LetterCentres(const TypeFace& face, int size, const std::string& text,
                                  double tracking) {
  std::vector<double> centres;
  double pen = 0.0;
  for (char ch : text) {
    const double advance = face.Advance(ch, size);
    centres.push_back(pen + advance / 2.0);
    pen += advance + tracking;
  }
  const double middle = (pen - tracking) / 2.0;
  for (double& c : centres) c -= middle;
  return centres;
}

}  // namespace

void PaintStamp(Image& sheet, const TypeFace& face, const StampStyle& style) {
  const double r = style.radius;
  const double tilt = style.tilt;
  Canvas canvas(static_cast<int>(std::ceil(r)) + 3);
  canvas.Ring(r - 1.0, 2.4);
  canvas.Ring(r - 5.0, 1.0);
  const double inner = r - 19.0;
  canvas.Ring(inner, 1.2);

  // Upper rim: baselines on a circle just outside the inner ring, letters standing out.
  const double top_radius = inner + 3.5;
  const auto top = LetterCentres(face, kLetterSize, style.top_text, 1.5);
  for (size_t i = 0; i < top.size(); ++i) {
    const double theta = tilt + top[i] / top_radius;
    canvas.Letter(face, kLetterSize, style.top_text[i], top_radius * std::sin(theta),
                  -top_radius * std::cos(theta), theta);
  }
  // Lower rim: baselines near the outer rings, letters standing in toward the centre.
  const double bottom_radius = r - 8.0;
  const auto bottom = LetterCentres(face, kLetterSize, style.bottom_text, 1.5);
  for (size_t i = 0; i < bottom.size(); ++i) {
    const double beta = bottom[i] / bottom_radius - tilt;
    canvas.Letter(face, kLetterSize, style.bottom_text[i], bottom_radius * std::sin(beta),
                  bottom_radius * std::cos(beta), -beta);
  }
  // The middle: one straight line, turned with the stamp.
  const auto centre = LetterCentres(face, kCentreSize, style.centre_text, 0.0);
  const double lift = 4.5;  // from the centre down to the baseline
  for (size_t i = 0; i < centre.size(); ++i) {
    const double along = centre[i];
    const double x = along * std::cos(tilt) - lift * std::sin(tilt);
    const double y = along * std::sin(tilt) + lift * std::cos(tilt);
    canvas.Letter(face, kCentreSize, style.centre_text[i], x, y, tilt);
  }

  // Pressed on paper: the ink takes unevenly, in blotches and in specks.
  const int cx = static_cast<int>(std::lround(style.centre_x));
  const int cy = static_cast<int>(std::lround(style.centre_y));
  const int h = canvas.half();
  for (int y = -h; y <= h; ++y) {
    for (int x = -h; x <= h; ++x) {
      const double a = canvas.At(x, y);
      if (a <= 0.0) continue;
      const double blotch = ValueNoise(x + 1000, y + 1000, 17.0, 13.0, kWearSeed);
      const double speck = LatticeValue(x, y, kWearSeed + 1);
      // One side presses harder than the other.
      const double press = 0.75 + 0.25 * std::clamp((x - y) / (2.0 * r) + 0.5, 0.0, 1.0);
      const double take = std::clamp(0.25 + blotch, 0.0, 1.0) * (speck < 0.12 ? 0.35 : 1.0);
      sheet.Blend(cx + x, cy + y, style.colour, a * style.opacity * press * take);
    }
  }
}

}  // namespace assetgen
