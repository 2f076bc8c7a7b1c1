/*
 * Builds the whole file in memory, header first, then writes it in one call; one pass over the
 * samples finds the gain that a second pass applies.
 */
#include "wave_file.h"

#include <cmath>
#include <cstdint>
#include <fstream>

namespace assetgen {

namespace {

// Low byte first, as RIFF requires: 0x1234 goes out as 34 12, and bits above the low 16 are
// dropped.
void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

void PutTag(std::vector<uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

}  // namespace

bool WriteWave(const std::string& path, const std::vector<double>& samples, int sample_rate,
               double peak) {
  double loudest = 0.0;
  for (double s : samples) loudest = std::fmax(loudest, std::fabs(s));
  // Silent or empty input gets gain 0 instead of a division by zero; loudest 2.0 with peak 0.5
  // gives 8191.75.
  const double gain = loudest > 0.0 ? peak * 32767.0 / loudest : 0.0;

  const auto data_bytes = static_cast<uint32_t>(samples.size() * 2);
  std::vector<uint8_t> out;
  out.reserve(44 + data_bytes);
  PutTag(out, "RIFF");
  // Counts what follows this field: 4 for WAVE, 24 for the format chunk, 8 for the data header,
  // then the samples.
  Put32(out, 36 + data_bytes);
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  Put32(out, 16);
  Put16(out, 1);  // PCM
  Put16(out, 1);  // one channel
  Put32(out, static_cast<uint32_t>(sample_rate));
  Put32(out, static_cast<uint32_t>(sample_rate) * 2);  // bytes per second
  Put16(out, 2);                                       // bytes per frame
  Put16(out, 16);                                      // bits per sample
  PutTag(out, "data");
  Put32(out, data_bytes);
  for (double s : samples) {
    const long v = std::lround(s * gain);
    // A peak above 1 can exceed 16 bits; clamping keeps the narrowing from wrapping to the
    // opposite sign.
    const auto clamped = static_cast<int16_t>(v > 32767 ? 32767 : (v < -32768 ? -32768 : v));
    Put16(out, static_cast<uint16_t>(clamped));
  }
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
  return static_cast<bool>(file);
}

}  // namespace assetgen
