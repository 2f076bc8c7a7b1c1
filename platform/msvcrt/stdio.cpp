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
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "kernel32/files.h"

extern "C" FILE* __real_fopen(const char* name, const char* mode);

namespace standin::msvcrt {
namespace {

constexpr char kEndOfText = 0x1A;

struct TextStream {
  int fd = -1;
  bool ended = false;      // a Ctrl-Z was read: nothing more comes
  bool pendingCr = false;  // a CR waits for the next byte to tell if it ends a line
  size_t pos = 0, length = 0;
  char raw[4096];
};

// False at the end of the file or on an error (`error` then set).
bool Fill(TextStream* s, bool* error) {
  if (s->pos < s->length) return true;
  ssize_t n;
  do {
    n = ::read(s->fd, s->raw, sizeof s->raw);
  } while (n < 0 && errno == EINTR);
  if (n < 0) *error = true;
  if (n <= 0) return false;
  s->pos = 0;
  s->length = static_cast<size_t>(n);
  return true;
}

ssize_t ReadText(void* cookie, char* out, size_t size) {
  auto* s = static_cast<TextStream*>(cookie);
  size_t n = 0;
  bool error = false;
  while (n < size && !s->ended) {
    const bool more = Fill(s, &error);
    if (s->pendingCr) {
      s->pendingCr = false;
      if (more && s->raw[s->pos] == '\n') {
        ++s->pos;
        out[n++] = '\n';
      } else {
        out[n++] = '\r';  // a CR of its own stays
      }
      continue;
    }
    if (!more) break;
    const char byte = s->raw[s->pos++];
    if (byte == kEndOfText) {
      s->ended = true;
    } else if (byte == '\r') {
      s->pendingCr = true;
    } else {
      out[n++] = byte;
    }
  }
  if (n == 0 && error) return -1;
  return static_cast<ssize_t>(n);
}

// Positions are the file's own byte offsets, as the runtime's are in text
// mode.
int SeekText(void* cookie, off64_t* offset, int whence) {
  auto* s = static_cast<TextStream*>(cookie);
  off64_t target = *offset;
  if (whence == SEEK_CUR) {
    off64_t raw = ::lseek64(s->fd, 0, SEEK_CUR);
    if (raw < 0) return -1;
    target += raw - static_cast<off64_t>(s->length - s->pos) - (s->pendingCr ? 1 : 0);
    whence = SEEK_SET;
  }
  off64_t reached = ::lseek64(s->fd, target, whence);
  if (reached < 0) return -1;
  s->pos = s->length = 0;
  s->pendingCr = false;
  s->ended = false;
  *offset = reached;
  return 0;
}

int CloseText(void* cookie) {
  auto* s = static_cast<TextStream*>(cookie);
  int result = ::close(s->fd);
  delete s;
  return result;
}

FILE* OpenText(int fd) {
  auto* s = new TextStream;
  s->fd = fd;
  cookie_io_functions_t functions{ReadText, nullptr, SeekText, CloseText};
  FILE* stream = ::fopencookie(s, "r", functions);
  if (!stream) {
    CloseText(s);
    return nullptr;
  }
  // The translation is buffered here: the host library keeps none of its own,
  // so that a position it reports is one of the file's bytes.
  std::setvbuf(stream, nullptr, _IONBF, 0);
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
    // Writing: an existing file of another letter case is the one written.
    std::string existing = mode[0] == 'w' ? std::string() : standin::ResolveFileName(name);
    return __real_fopen(existing.empty() ? name : existing.c_str(), mode);
  }
  std::string path = standin::ResolveFileName(name);
  if (path.empty()) {
    errno = ENOENT;
    return nullptr;
  }
  int fd = standin::OpenRegularFile(path);
  if (fd < 0) return nullptr;
  if (std::strchr(mode, 'b')) {
    FILE* stream = ::fdopen(fd, "r");
    if (!stream) ::close(fd);
    return stream;
  }
  return standin::msvcrt::OpenText(fd);
}
