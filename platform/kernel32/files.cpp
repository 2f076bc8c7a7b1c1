#include "kernel32/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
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

// The working directory's entries kept in memory (KeepWorkingDirectoryInMemory),
// in the order the directory lists them, which is the order a look-up that
// ignores letter case takes them in.
struct KeptEntry {
  std::string name;
  bool exists = false;  // stat finds it (a link to nothing does not)
  bool regular = false;
  bool kept = false;  // false: too large to keep, or unreadable then: read when asked
  std::vector<unsigned char> bytes;
};
struct KeptFiles {
  std::vector<KeptEntry> entries;
};

// Files above this are read when asked, as before.
constexpr long long kKeepAtMost = 16ll << 20;

std::mutex g_keptMutex;
KeptFiles* g_kept = nullptr;  // none kept: every read asks the file system

KeptFiles* ListWorkingDirectory() {
  DIR* d = ::opendir(".");
  if (!d) return nullptr;
  auto* kept = new KeptFiles;
  while (dirent* e = ::readdir(d)) {
    KeptEntry entry;
    entry.name = e->d_name;
    if (entry.name == "." || entry.name == "..") continue;
    entry.exists = Exists(entry.name);
    long long size = 0;
    const int fd = OpenRegularFile(entry.name, &size);
    // A file that cannot be opened now is not taken for missing: it is
    // asked for when read.
    entry.regular = fd >= 0 || errno != ENOENT;
    if (fd >= 0) {
      try {
        if (size <= kKeepAtMost) entry.bytes.resize(static_cast<size_t>(size));
      } catch (const std::bad_alloc&) {
        size = -1;  // no room: read when asked
      }
      if (size >= 0 && size <= kKeepAtMost) {
        size_t done = 0;
        while (done < entry.bytes.size()) {
          const ssize_t n = ::read(fd, entry.bytes.data() + done, entry.bytes.size() - done);
          if (n < 0 && errno == EINTR) continue;
          if (n <= 0) break;
          done += static_cast<size_t>(n);
        }
        entry.kept = done == entry.bytes.size();
        if (!entry.kept) entry.bytes.clear();
      }
      ::close(fd);
    }
    kept->entries.push_back(std::move(entry));
  }
  ::closedir(d);
  return kept;
}

#ifdef __EMSCRIPTEN__
void ListThere(void* out) { *static_cast<KeptFiles**>(out) = ListWorkingDirectory(); }
#endif

// A name the kept entries answer for: one component, in the working directory.
bool PlainName(const char* name) {
  if (!name || !*name || std::strchr(name, '/') || std::strchr(name, '\\')) return false;
  return std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0;
}

// Carries the read out from the kept files when they answer for `name`
// (found as ResolveFileName finds it, refused as OpenRegularFile refuses
// it); false when the file system must be asked.
bool ReadKept(ReadCall* call) {
  if (!PlainName(call->name)) return false;
  std::lock_guard<std::mutex> lock(g_keptMutex);
  if (!g_kept) return false;
  const KeptEntry* found = nullptr;
  for (const KeptEntry& e : g_kept->entries)
    if (e.exists && e.name == call->name) found = &e;
  const size_t length = std::strlen(call->name);
  for (size_t i = 0; !found && i < g_kept->entries.size(); ++i) {
    const KeptEntry& e = g_kept->entries[i];
    if (e.name.size() == length && ::strncasecmp(e.name.data(), call->name, length) == 0)
      found = &e;
  }
  if (!found || !found->regular) {
    call->error = ENOENT;
    return true;
  }
  if (!found->kept) return false;
  if (found->bytes.size() > call->maxSize) {
    call->error = EFBIG;
    return true;
  }
  try {
    call->bytes->assign(found->bytes.begin(), found->bytes.end());
  } catch (const std::bad_alloc&) {
    call->error = ENOMEM;
    return true;
  }
  call->done = true;
  return true;
}

}  // namespace

void KeepWorkingDirectoryInMemory() {
  KeptFiles* kept = nullptr;
#ifdef __EMSCRIPTEN__
  emscripten_sync_run_in_main_runtime_thread(EM_FUNC_SIG_VI, ListThere, &kept);
#else
  kept = ListWorkingDirectory();
#endif
  std::lock_guard<std::mutex> lock(g_keptMutex);
  delete g_kept;
  g_kept = kept;
}

void ForgetFilesInMemory() {
  std::lock_guard<std::mutex> lock(g_keptMutex);
  delete g_kept;
  g_kept = nullptr;
}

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
  if (ReadKept(&call)) {
    if (!call.done) errno = call.error;
    return call.done;
  }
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
