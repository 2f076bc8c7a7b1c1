#include "kernel32/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <string_view>

#ifdef __EMSCRIPTEN__
#include <emscripten/threading.h>
#endif

namespace standin {
namespace {

bool Exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

std::string Join(const std::string& dir, std::string_view name) {
  if (dir.empty()) return std::string(name);
  if (dir == "/") return "/" + std::string(name);
  return dir + "/" + std::string(name);
}

// The entry of `dir` ("" for the working directory) named `component`,
// exactly or else ignoring letter case; empty when there is none.
std::string MatchComponent(const std::string& dir, std::string_view component) {
  std::string exact = Join(dir, component);
  if (Exists(exact)) return exact;
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return {};
  std::string found;
  while (dirent* e = ::readdir(d)) {
    if (std::strlen(e->d_name) == component.size() &&
        ::strncasecmp(e->d_name, component.data(), component.size()) == 0) {
      found = Join(dir, e->d_name);
      break;
    }
  }
  ::closedir(d);
  return found;
}

struct ReadCall {
  const char* name;
  std::vector<unsigned char>* bytes;
  unsigned long long maxSize;
  bool done = false;
  int error = 0;
};

void Read(ReadCall* call) {
  std::string path = ResolveFileName(call->name);
  if (path.empty()) {
    call->error = ENOENT;
    return;
  }
  long long size = 0;
  int fd = OpenRegularFile(path, &size);
  if (fd < 0) {
    call->error = errno;
    return;
  }
  if (size < 0 || static_cast<unsigned long long>(size) > call->maxSize) {
    ::close(fd);
    call->error = EFBIG;
    return;
  }
  try {
    call->bytes->resize(static_cast<size_t>(size));
  } catch (const std::bad_alloc&) {
    ::close(fd);
    call->error = ENOMEM;
    return;
  }
  size_t done = 0;
  while (done < call->bytes->size()) {
    const ssize_t n = ::read(fd, call->bytes->data() + done, call->bytes->size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      call->error = errno;
      ::close(fd);
      return;
    }
    if (n == 0) break;  // cut short since: what is there
    done += static_cast<size_t>(n);
  }
  call->bytes->resize(done);
  ::close(fd);
  call->done = true;
}

#ifdef __EMSCRIPTEN__
void ReadThere(void* call) { Read(static_cast<ReadCall*>(call)); }
#endif

}  // namespace

std::string ResolveFileName(const char* name) {
  if (!name || !*name) return {};
  std::string path(name);
  for (char& c : path)
    if (c == '\\') c = '/';
  if (Exists(path)) return path;

  std::string current = path[0] == '/' ? "/" : "";
  size_t pos = 0;
  while (pos < path.size()) {
    size_t next = path.find('/', pos);
    if (next == std::string::npos) next = path.size();
    std::string_view component(path.data() + pos, next - pos);
    pos = next + 1;
    if (component.empty() || component == ".") continue;
    if (component == "..") {
      current = Join(current, "..");
      continue;
    }
    current = MatchComponent(current, component);
    if (current.empty()) return {};
  }
  return current.empty() || current == "/" ? std::string() : current;
}

int OpenRegularFile(const std::string& path, long long* size) {
  if (path.empty()) return -1;
  // Without O_NONBLOCK opening a FIFO waits for a writer. The check is made
  // on what was opened, so a file swapped in between cannot slip through.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return -1;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    errno = ENOENT;
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  if (size) *size = st.st_size;
  return fd;
}

bool ReadRegularFile(const char* name, std::vector<unsigned char>* bytes,
                     unsigned long long maxSize) {
  ReadCall call{name, bytes, maxSize};
#ifdef __EMSCRIPTEN__
  // The files are the browser's main thread's: each file call of another
  // thread waits for that thread to carry it out. The whole read is one wait.
  emscripten_sync_run_in_main_runtime_thread(EM_FUNC_SIG_VI, ReadThere, &call);
#else
  Read(&call);
#endif
  if (!call.done) errno = call.error;
  return call.done;
}

}  // namespace standin
