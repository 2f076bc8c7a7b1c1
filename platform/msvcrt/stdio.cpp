// The C library's fopen as the platform's own C runtime has it, for the
// program's files. The program's objects reach it through the link
// (--wrap=fopen), so SDL's and fontconfig's own files are opened by the host's
// C library as before.
//
// A name is found as the platform's file system finds it: where no file has
// the exact name, one that differs only in letter case. Only regular files
// open for reading; opening never waits (a FIFO's writer, say). A stream
// opened for reading in text mode (no "b" in the mode, the runtime's default)
// reads CR LF as one line feed and ends at the first Ctrl-Z (0x1A).
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "kernel32/files.h"

extern "C" FILE* __real_fopen(const char* name, const char* mode);

namespace standin::msvcrt {
namespace {

constexpr char kEndOfText = 0x1A;

// A file opened for reading is read whole when it is opened (in the browser
// each file call of the program's threads waits for another thread) and
// served from memory.
struct Stream {
  std::vector<unsigned char> bytes;
  size_t pos = 0;
  bool text = false;
  bool ended = false;  // a Ctrl-Z was read: nothing more comes
};

ssize_t Read(void* cookie, char* out, size_t size) {
  auto* s = static_cast<Stream*>(cookie);
  const size_t length = s->bytes.size();
  size_t n = 0;
  if (!s->text) {
    if (s->pos < length) {
      n = std::min(size, length - s->pos);
      std::memcpy(out, s->bytes.data() + s->pos, n);
      s->pos += n;
    }
    return static_cast<ssize_t>(n);
  }
  while (n < size && !s->ended && s->pos < length) {
    const char byte = static_cast<char>(s->bytes[s->pos++]);
    if (byte == kEndOfText) {
      s->ended = true;
    } else if (byte == '\r' && s->pos < length && s->bytes[s->pos] == '\n') {
      ++s->pos;
      out[n++] = '\n';
    } else {
      out[n++] = byte;  // a CR of its own stays
    }
  }
  return static_cast<ssize_t>(n);
}

// Positions are the file's own byte offsets, as the runtime's are in text
// mode.
int Seek(void* cookie, off64_t* offset, int whence) {
  auto* s = static_cast<Stream*>(cookie);
  off64_t base = whence == SEEK_SET   ? 0
                 : whence == SEEK_CUR ? static_cast<off64_t>(s->pos)
                 : whence == SEEK_END ? static_cast<off64_t>(s->bytes.size())
                                      : -1;
  if (base < 0 || base + *offset < 0) {
    errno = EINVAL;
    return -1;
  }
  s->pos = static_cast<size_t>(base + *offset);
  s->ended = false;
  *offset = static_cast<off64_t>(s->pos);
  return 0;
}

int Close(void* cookie) {
  delete static_cast<Stream*>(cookie);
  return 0;
}

FILE* Open(std::vector<unsigned char> bytes, bool text) {
  auto* s = new Stream;
  s->bytes = std::move(bytes);
  s->text = text;
  cookie_io_functions_t functions{Read, nullptr, Seek, Close};
  FILE* stream = ::fopencookie(s, "r", functions);
  if (!stream) {
    Close(s);
    return nullptr;
  }
  // The translation is buffered here: the host library keeps none of its own,
  // so that a position it reports is one of the file's bytes.
  if (text) std::setvbuf(stream, nullptr, _IONBF, 0);
  return stream;
}

}  // namespace
}  // namespace standin::msvcrt

extern "C" FILE* __wrap_fopen(const char* name, const char* mode) {
  if (!name || !mode) {
    errno = EINVAL;
    return nullptr;
  }
  const bool readOnly = mode[0] == 'r' && !std::strchr(mode, '+');
  if (!readOnly) {
    standin::ForgetFilesInMemory();  // what is read from now on may be what is written
    // Writing: an existing file of another letter case is the one written.
    std::string existing = mode[0] == 'w' ? std::string() : standin::ResolveFileName(name);
    return __real_fopen(existing.empty() ? name : existing.c_str(), mode);
  }
  std::vector<unsigned char> bytes;
  if (!standin::ReadRegularFile(name, &bytes)) return nullptr;
  return standin::msvcrt::Open(std::move(bytes), !std::strchr(mode, 'b'));
}
