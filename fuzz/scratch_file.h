// For readers that take a file name: the input written to a file of the
// fuzzer's own in the temporary folder, removed again once it has been read.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzzing {

class ScratchFile {
 public:
  ScratchFile(const char* suffix, const uint8_t* data, size_t size) : path_(Path(suffix)) {
    std::FILE* file = std::fopen(path_.c_str(), "wb");
    if (!file) return;
    const bool whole = std::fwrite(data, 1, size, file) == size;
    written_ = std::fclose(file) == 0 && whole;
  }
  ~ScratchFile() { std::remove(path_.c_str()); }
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;

  // False when the input could not be written whole.
  bool written() const { return written_; }
  const char* path() const { return path_.c_str(); }

 private:
  static std::string Path(const char* suffix) {
    const char* folder = std::getenv("TMPDIR");
    return std::string(folder && *folder ? folder : "/tmp") + "/quorbel-fuzz-" +
           std::to_string(getpid()) + suffix;
  }
  std::string path_;
  bool written_ = false;
};

}  // namespace fuzzing
