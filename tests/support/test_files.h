// Small fixtures for tests: a fresh working directory, files written into
// it, and BMP and WAV files made from code.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace testing_support {

// Makes a fresh empty directory the working directory for the life of the
// object, so that files are found by name as the program finds them.
class ScratchDirectory {
 public:
  ScratchDirectory();
  ~ScratchDirectory();
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path previous_;
  std::filesystem::path path_;
};

void WriteFile(const std::string& name, const std::string& bytes);
std::string ReadFile(const std::string& name);

// An uncompressed bottom-up BMP of `bitsPerPixel` 8, 24 or 32; `colour(x, y)`
// gives 0x00RRGGBB (for 8 bits: a palette index, the palette being a grey
// ramp with entry i = RGB(i, i, i)).
std::string MakeBmp(int width, int height, int bitsPerPixel,
                    const std::function<uint32_t(int x, int y)>& colour);

// A PCM WAV of `milliseconds` of a square wave, 16-bit mono at `rate`.
std::string MakeWav(int milliseconds, int rate = 22050);

}  // namespace testing_support
