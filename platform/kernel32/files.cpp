#include "kernel32/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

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

}  // namespace standin
