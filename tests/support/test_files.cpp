/*
 * Gives tests a temporary working directory and builds small BMP and WAV files in memory, byte by
 * byte. The builders return strings that WriteFile can store unchanged. Relative names resolve
 * against the current directory, so they land in the scratch directory while a ScratchDirectory
 * lives.
 */
#include "test_files.h"

#include <atomic>
#include <chrono>
#include <fstream>
#include <sstream>
#include <vector>

namespace testing_support {
namespace {

// Both writers emit little-endian, as BMP and RIFF require, whatever the host's byte order.
void Put16(std::string& s, uint32_t v) {
  s.push_back(static_cast<char>(v & 0xFF));
  s.push_back(static_cast<char>((v >> 8) & 0xFF));
}
void Put32(std::string& s, uint32_t v) {
  Put16(s, v & 0xFFFF);
  Put16(s, v >> 16);
}

}  // namespace

ScratchDirectory::ScratchDirectory() {
  static std::atomic<int> counter{0};
  previous_ = std::filesystem::current_path();
  auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  // The counter separates directories made within one clock tick.
  path_ = std::filesystem::temp_directory_path() /
          ("quorbel-test-" + std::to_string(stamp) + "-" + std::to_string(counter++));
  std::filesystem::create_directories(path_);
  std::filesystem::current_path(path_);
}

ScratchDirectory::~ScratchDirectory() {
  std::error_code ignored;
  // Leave first: Windows will not remove a process's current directory. The error codes keep the
  // destructor from throwing.
  std::filesystem::current_path(previous_, ignored);
  std::filesystem::remove_all(path_, ignored);
}

void WriteFile(const std::string& name, const std::string& bytes) {
  std::ofstream out(name, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A file that cannot be opened gives an empty string.
std::string ReadFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string MakeBmp(int width, int height, int bitsPerPixel,
                    const std::function<uint32_t(int x, int y)>& colour) {
  // Rows are padded to 4 bytes: 3 pixels at 24 bits take 9 bytes, stored as 12.
  const int stride = ((width * bitsPerPixel + 31) / 32) * 4;
  const uint32_t paletteBytes = bitsPerPixel == 8 ? 256 * 4 : 0;
  const uint32_t offset = 14 + 40 + paletteBytes;
  const uint32_t imageBytes = static_cast<uint32_t>(stride * height);
  std::string s;
  s += "BM";
  Put32(s, offset + imageBytes);
  Put32(s, 0);
  Put32(s, offset);
  Put32(s, 40);
  Put32(s, static_cast<uint32_t>(width));
  Put32(s, static_cast<uint32_t>(height));
  Put16(s, 1);
  Put16(s, static_cast<uint32_t>(bitsPerPixel));
  Put32(s, 0);  // BI_RGB
  Put32(s, imageBytes);
  Put32(s, 2835);
  Put32(s, 2835);
  Put32(s, bitsPerPixel == 8 ? 256 : 0);
  Put32(s, 0);
  // Grey ramp, so an 8-bit index is also its brightness.
  for (uint32_t i = 0; i < paletteBytes / 4; ++i) Put32(s, i << 16 | i << 8 | i);
  // A positive height means bottom-up, so the last row goes first.
  for (int y = height - 1; y >= 0; --y) {
    std::string row;
    for (int x = 0; x < width; ++x) {
      uint32_t c = colour(x, y);
      if (bitsPerPixel == 8) {
        row.push_back(static_cast<char>(c & 0xFF));
      } else {
        // `colour` gives 0xRRGGBB; the file wants blue first.
        row.push_back(static_cast<char>(c & 0xFF));
        row.push_back(static_cast<char>((c >> 8) & 0xFF));
        row.push_back(static_cast<char>((c >> 16) & 0xFF));
        if (bitsPerPixel == 32) row.push_back(0);
      }
    }
    row.resize(static_cast<size_t>(stride), '\0');
    s += row;
  }
  return s;
}

std::string MakeWav(int milliseconds, int rate) {
  const uint32_t frames = static_cast<uint32_t>(rate) * static_cast<uint32_t>(milliseconds) / 1000;
  std::string s = "RIFF";
  // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36.
  Put32(s, 36 + frames * 2);
  s += "WAVEfmt ";
  Put32(s, 16);
  Put16(s, 1);
  Put16(s, 1);
  Put32(s, static_cast<uint32_t>(rate));
  Put32(s, static_cast<uint32_t>(rate) * 2);
  Put16(s, 2);
  Put16(s, 16);
  s += "data";
  Put32(s, frames * 2);
  // Square wave of -8192 and 8192, 25 frames each: 441 Hz at a rate of 22050.
  for (uint32_t i = 0; i < frames; ++i) Put16(s, (i / 25) % 2 ? 0x2000 : 0xE000);
  return s;
}

}  // namespace testing_support
