// For readers that take a file name: a file of the fuzzer's own in the
// temporary folder that holds each input in turn, removed when it ends.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzzing {

class ScratchFile {
 public:
  explicit ScratchFile(const char* suffix)
      : path_(Folder() + "/quorbel-fuzz-" + std::to_string(getpid()) + suffix) {}
  ~ScratchFile() { std::remove(path_.c_str()); }
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;

  // False when the input could not be written whole.
  bool Hold(const uint8_t* data, size_t size) const {
    std::FILE* file = std::fopen(path_.c_str(), "wb");
    if (!file) return false;
    const bool written = std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
  }
  const char* path() const { return path_.c_str(); }

 private:
  static std::string Folder() {
    const char* folder = std::getenv("TMPDIR");
    return folder && *folder ? folder : "/tmp";
  }
  std::string path_;
};

}  // namespace fuzzing
