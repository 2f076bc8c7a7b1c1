#include "sounds.h"

#include <cmath>
#include <vector>

#include "random.h"

namespace assetgen {

namespace {

constexpr double kPi = 3.14159265358979323846;

size_t Samples(double seconds) { return static_cast<size_t>(std::lround(seconds * kSampleRate)); }

// A second-order section of the audio EQ cookbook.
class Biquad {
 public:
  static Biquad BandPass(double hz, double q) {
    const double w = 2.0 * kPi * hz / kSampleRate;
    const double alpha = std::sin(w) / (2.0 * q);
    return Biquad(alpha, 0.0, -alpha, 1.0 + alpha, -2.0 * std::cos(w), 1.0 - alpha);
  }
  static Biquad HighPass(double hz, double q) {
    const double w = 2.0 * kPi * hz / kSampleRate;
    const double alpha = std::sin(w) / (2.0 * q);
    const double c = std::cos(w);
    return Biquad((1.0 + c) / 2.0, -(1.0 + c), (1.0 + c) / 2.0, 1.0 + alpha, -2.0 * c, 1.0 - alpha);
  }
  static Biquad LowPass(double hz, double q) {
    const double w = 2.0 * kPi * hz / kSampleRate;
    const double alpha = std::sin(w) / (2.0 * q);
    const double c = std::cos(w);
    return Biquad((1.0 - c) / 2.0, 1.0 - c, (1.0 - c) / 2.0, 1.0 + alpha, -2.0 * c, 1.0 - alpha);
  }

  double operator()(double x) {
    const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return y;
  }

 private:
  Biquad(double b0, double b1, double b2, double a0, double a1, double a2)
      : b0_(b0 / a0), b1_(b1 / a0), b2_(b2 / a0), a1_(a1 / a0), a2_(a2 / a0) {}
  double b0_, b1_, b2_, a1_, a2_;
  double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// A burst of noise through a band-pass, dying away exponentially: clicks, knocks, rattles.
void AddNoiseBurst(std::vector<double>& out, double start, double amp, double decay, double hz,
                   double q, Random& rng) {
  Biquad band = Biquad::BandPass(hz, q);
  const size_t first = Samples(start);
  const size_t length = Samples(decay * 9.0);
  for (size_t i = 0; i < length && first + i < out.size(); ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    out[first + i] += amp * band(rng.Noise() * std::exp(-t / decay));
  }
}

// A small hard tick, the pawl dropping into a tooth: a snap of noise and the brief
// ring of the tooth.
void AddTick(std::vector<double>& out, double start, double amp, double hz, Random& rng) {
  Biquad high = Biquad::HighPass(1500.0, 0.707);
  const size_t first = Samples(start);
  const size_t length = Samples(0.008);
  const double phase = rng.Uniform(0.0, 2.0 * kPi);
  for (size_t i = 0; i < length && first + i < out.size(); ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    const double snap = high(rng.Noise() * std::exp(-t / 0.0004));
    const double ring = std::exp(-t / 0.0015) * std::sin(2.0 * kPi * hz * t + phase);
    out[first + i] += amp * (0.6 * snap + 0.4 * ring);
  }
}

// The knock of a heavy part: a sine that falls in pitch and dies away.
void AddThunk(std::vector<double>& out, double start, double amp, double hz_from, double hz_to,
              double glide, double decay) {
  const size_t first = Samples(start);
  const size_t length = Samples(decay * 8.0);
  double phase = 0.0;
  for (size_t i = 0; i < length && first + i < out.size(); ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    const double hz = hz_to + (hz_from - hz_to) * std::exp(-t / glide);
    phase += 2.0 * kPi * hz / kSampleRate;
    const double attack = std::fmin(1.0, t / 0.0006);
    out[first + i] += amp * attack * std::exp(-t / decay) * std::sin(phase);
  }
}

struct Partial {
  double hz, amp, decay;
};

// Ringing metal: a sum of decaying sine partials.
void AddPartials(std::vector<double>& out, double start, const std::vector<Partial>& partials,
                 double attack) {
  const size_t first = Samples(start);
  for (size_t i = 0; first + i < out.size(); ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    const double rise = std::fmin(1.0, t / attack);
    double sum = 0.0;
    for (const Partial& p : partials) {
      sum += p.amp * std::exp(-t / p.decay) * std::sin(2.0 * kPi * p.hz * t);
    }
    out[first + i] += rise * sum;
  }
}

// Takes off any offset a filter left, softens the hiss above what a room carries, and
// fades the tail to silence, so the sound neither starts nor stops with a jump.
void Finish(std::vector<double>& out, double fade) {
  Biquad dc = Biquad::HighPass(40.0, 0.707);
  Biquad air = Biquad::LowPass(12000.0, 0.707);
  for (double& s : out) s = air(dc(s));
  const size_t fade_samples = Samples(fade);
  for (size_t i = 0; i < fade_samples && i < out.size(); ++i) {
    const double g = 0.5 - 0.5 * std::cos(kPi * static_cast<double>(i) / fade_samples);
    out[out.size() - 1 - i] *= g;
  }
  if (!out.empty()) out.front() = 0.0;
}

}  // namespace

std::vector<double> KeyStrike() {
  std::vector<double> out(Samples(0.070), 0.0);
  Random rng(0x7E5711u);

  // The type slug hits the ribbon and the platen: a very short, bright click ...
  {
    Biquad high = Biquad::HighPass(2500.0, 0.707);
    for (size_t i = 0; i < Samples(0.004); ++i) {
      const double t = static_cast<double>(i) / kSampleRate;
      out[i] += 0.55 * high(rng.Noise() * std::exp(-t / 0.0004));
    }
  }
  // ... the clack of the typebar and the segment it runs in ...
  AddNoiseBurst(out, 0.0003, 2.2, 0.0035, 2300.0, 1.2, rng);
  AddNoiseBurst(out, 0.0006, 1.5, 0.0070, 900.0, 1.0, rng);
  AddPartials(out, 0.0005, {{3170.0, 0.08, 0.008}, {4630.0, 0.05, 0.006}, {6110.0, 0.03, 0.004}},
              0.0003);
  // ... and a short knock of the frame on the desk.
  AddThunk(out, 0.0015, 0.35, 170.0, 110.0, 0.008, 0.009);
  // The key coming back up and the escapement letting the carriage step on.
  AddTick(out, 0.0330, 0.30, 2600.0, rng);
  AddNoiseBurst(out, 0.0335, 0.45, 0.0030, 1500.0, 1.5, rng);
  Finish(out, 0.008);
  return out;
}

std::vector<double> CarriageReturn() {
  std::vector<double> out(Samples(0.950), 0.0);
  Random rng(0xCA77A6Eu);

  // The hand hits the return lever.
  AddTick(out, 0.000, 0.9, 2100.0, rng);
  AddNoiseBurst(out, 0.000, 1.2, 0.004, 1800.0, 2.0, rng);
  AddThunk(out, 0.001, 0.45, 170.0, 110.0, 0.010, 0.025);
  // The lever turns the platen on by one line: two quick notches.
  AddTick(out, 0.020, 0.7, 2400.0, rng);
  AddTick(out, 0.046, 0.6, 2200.0, rng);

  // The carriage slides back: the pawl clicks over the rack, faster as the carriage
  // gathers speed and slower as it runs out.
  const double slide_start = 0.070;
  const double slide_end = 0.435;
  for (double t = slide_start; t < slide_end;) {
    const double progress = (t - slide_start) / (slide_end - slide_start);
    const double speed = std::sin(kPi * std::fmin(1.0, progress * 1.15));
    const double interval = 0.0145 - 0.0065 * speed;
    const double amp = (0.55 + 0.45 * speed) * rng.Uniform(0.8, 1.2);
    AddTick(out, t, amp, rng.Uniform(2900.0, 3500.0), rng);
    t += interval * rng.Uniform(0.88, 1.12);
  }
  // ... and the carriage rumbles on its rail.
  {
    Biquad band = Biquad::BandPass(650.0, 0.8);
    Biquad low = Biquad::LowPass(220.0, 0.707);
    for (size_t i = Samples(slide_start - 0.01); i < Samples(slide_end + 0.01); ++i) {
      const double t = static_cast<double>(i) / kSampleRate;
      const double swell =
          std::sin(kPi * (t - slide_start + 0.01) / (slide_end - slide_start + 0.02));
      const double noise = rng.Noise();
      out[i] += swell * (0.35 * band(noise) + 0.45 * low(noise));
    }
  }

  // The carriage knocks against its stop.
  const double stop = 0.440;
  AddThunk(out, stop, 0.90, 135.0, 75.0, 0.020, 0.045);
  AddNoiseBurst(out, stop, 0.70, 0.006, 1400.0, 1.5, rng);
  AddNoiseBurst(out, stop + 0.002, 0.20, 0.012, 2800.0, 3.0, rng);

  // The bell: a small struck bell, its partials out of tune with one another as a bell's
  // are, the first one doubled a little apart so that it shimmers as it fades.
  const double ding = 0.468;
  const double f = 1975.0;
  AddNoiseBurst(out, ding, 0.30, 0.002, 6000.0, 1.5, rng);
  AddPartials(out, ding,
              {{f, 0.55, 0.230},
               {f * 1.0026, 0.16, 0.200},
               {f * 2.013, 0.24, 0.140},
               {f * 2.740, 0.15, 0.090},
               {f * 4.160, 0.07, 0.050},
               {f * 5.430, 0.05, 0.035}},
              0.0008);
  Finish(out, 0.120);
  return out;
}

}  // namespace assetgen
