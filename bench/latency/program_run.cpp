// Runs the native program on the X server of $DISPLAY as a person would and
// times what the screen shows, for bench/latency.sh:
//
//   start_to_dialog  process start (just before exec) until the dialog's
//                    window is viewable with its face painted (a quarter of
//                    its pixels in the dialog's face colour);
//   close_to_flip    the dialog's window gone (closed by Escape, sent with
//                    xdotool) until the flipped picture is on the screen (a
//                    row at 60 % of the screen's height shows the backdrop's
//                    light colours: before the flip the full-screen picture
//                    is black);
//   key_to_flip      the same from the moment the key was sent;
//   idle_cpu         in the first run, once the display thread has ended
//                    (the banner is typed): the process's user and system
//                    time over --idle-seconds, in % of one core, also by
//                    thread name;
//   vm_hwm_kb        in the first run, the peak resident size (VmHWM) after
//                    all of that, just before Escape ends the program.
//   damage           with --damage-out FILE, in the first run: when the X
//                    server reported each change of the screen (the DAMAGE
//                    extension, on a connection of its own, each report's
//                    time taken as it arrives) from the flip until the banner
//                    is typed, written into FILE as one JSON object of
//                    monotonic times in ns: the flip's ("flip_ns") and each
//                    reported rectangle's after it ("damage_ns"; one
//                    picture sent may be several).
//
// The screen is polled every millisecond with XGetImage from a connection of
// our own. Prints one JSON object.
//
// With --screen DISPLAY the program's windows are not on $DISPLAY's X server
// but a Wayland compositor's (SDL's Wayland driver, or the compositor's
// XWayland), whose output is a window on DISPLAY's (its x11 backend): what
// that screen shows is the compositor's frame. The dialog is then found by
// its pixels on that screen (its face colour over as much as a quarter of
// its window would have), and Escape goes to that screen's keyboard, which
// the compositor gives to the window with its focus.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <atomic>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }  // windows come and go

pid_t Spawn(const std::vector<std::string>& args, const char* dir) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    if (dir && chdir(dir) != 0) _exit(127);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  return pid;
}

void RunTool(const std::vector<std::string>& args) {
  pid_t pid = Spawn(args, nullptr);
  int status;
  if (pid > 0) waitpid(pid, &status, 0);
}

// A viewable window of that name, searched from `parent` down.
Window FindViewable(Display* x, Window parent, const char* name) {
  Window root, up, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(x, parent, &root, &up, &children, &count)) return 0;
  Window found = 0;
  for (unsigned i = 0; i < count && !found; ++i) {
    char* title = nullptr;
    if (XFetchName(x, children[i], &title) && title) {
      XWindowAttributes a;
      if (std::strcmp(title, name) == 0 && XGetWindowAttributes(x, children[i], &a) &&
          a.map_state == IsViewable)
        found = children[i];
      XFree(title);
    }
    if (!found) found = FindViewable(x, children[i], name);
  }
  if (children) XFree(children);
  return found;
}

// The share of a window's (or a screen area's) pixels that `test` accepts.
double Share(Display* x, Window w, int left, int top, int width, int height,
             const std::function<bool(unsigned long)>& test) {
  XImage* image = XGetImage(x, w, left, top, width, height, AllPlanes, ZPixmap);
  if (!image) return 0;
  long hits = 0;
  for (int row = 0; row < height; ++row)
    for (int col = 0; col < width; ++col) hits += test(XGetPixel(image, col, row) & 0xFFFFFF);
  XDestroyImage(image);
  return static_cast<double>(hits) / (static_cast<double>(width) * height);
}

bool DialogPainted(Display* x, Window w) {
  XWindowAttributes a;
  if (!XGetWindowAttributes(x, w, &a) || a.width < 8 || a.height < 8) return false;
  // The dialog's face colour, RGB(245, 245, 245).
  return Share(x, w, 0, 0, a.width, a.height, [](unsigned long p) { return p == 0xF5F5F5; }) >=
         0.25;
}

// The dialog's client area on the screen, by the pixels of its face colour
// (a quarter of the window's 279 x 143, as DialogPainted asks).
bool DialogOnScreen(Display* x) {
  const int width = DisplayWidth(x, DefaultScreen(x)), height = DisplayHeight(x, DefaultScreen(x));
  XImage* image = XGetImage(x, DefaultRootWindow(x), 0, 0, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
  if (!image) return false;
  long hits = 0;
  if (image->bits_per_pixel == 32) {
    for (int row = 0; row < height; ++row) {
      const auto* line =
          reinterpret_cast<const uint32_t*>(image->data + row * image->bytes_per_line);
      for (int col = 0; col < width; ++col) hits += (line[col] & 0xFFFFFF) == 0xF5F5F5;
    }
  }
  XDestroyImage(image);
  return hits >= 279 * 143 / 4;
}

bool FlipShown(Display* x) {
  const int width = DisplayWidth(x, DefaultScreen(x));
  const int y = DisplayHeight(x, DefaultScreen(x)) * 6 / 10;
  // The backdrop is light and never pure white there; an empty X screen
  // shows black and white only.
  return Share(x, DefaultRootWindow(x), 0, y, width, 1, [](unsigned long p) {
           return p != 0xFFFFFF && (p >> 16 & 0xFF) >= 0x80 && (p >> 8 & 0xFF) >= 0x80 &&
                  (p & 0xFF) >= 0x80;
         }) >= 0.5;
}

// Polls `done` every millisecond; false after `limit`.
bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto end = Clock::now() + limit;
  while (Clock::now() < end) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

int Threads(pid_t pid) {
  DIR* dir = opendir(("/proc/" + std::to_string(pid) + "/task").c_str());
  if (!dir) return 0;
  int n = 0;
  while (dirent* e = readdir(dir)) n += e->d_name[0] != '.';
  closedir(dir);
  return n;
}

// utime + stime, in clock ticks, of the process or of one of its threads.
long CpuTicks(pid_t pid, const char* thread = nullptr) {
  std::ifstream in("/proc/" + std::to_string(pid) +
                   (thread ? std::string("/task/") + thread : std::string()) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  size_t end = stat.rfind(')');
  if (end == std::string::npos) return -1;
  std::istringstream fields(stat.substr(end + 2));
  std::string f;
  long utime = 0, stime = 0;
  // Fields after the name start with the third (state); utime is the 14th.
  for (int i = 3; i <= 15 && fields >> f; ++i) {
    if (i == 14) utime = std::stol(f);
    if (i == 15) stime = std::stol(f);
  }
  return utime + stime;
}

// Each thread's name and utime + stime, by its id (a thread that ends
// between two looks must not count against another of its name).
std::map<std::string, std::pair<std::string, long>> ThreadTicks(pid_t pid) {
  std::map<std::string, std::pair<std::string, long>> ticks;
  const std::string task = "/proc/" + std::to_string(pid) + "/task";
  DIR* dir = opendir(task.c_str());
  if (!dir) return ticks;
  while (dirent* e = readdir(dir)) {
    if (e->d_name[0] == '.') continue;
    std::ifstream comm(task + "/" + e->d_name + "/comm");
    std::string name;
    std::getline(comm, name);
    const long t = CpuTicks(pid, e->d_name);
    if (t >= 0) ticks[e->d_name] = {name, t};
  }
  closedir(dir);
  return ticks;
}

long VmHwmKb(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  return -1;
}

std::string List(const std::vector<double>& v) {
  std::string s = "[";
  char buf[32];
  for (size_t i = 0; i < v.size(); ++i) {
    std::snprintf(buf, sizeof buf, "%s%.1f", i ? ", " : "", v[i]);
    s += buf;
  }
  return s + "]";
}

long long NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
      .count();
}

// Notes the time of each change of the screen the X server reports, until
// stopped.
class DamageLog {
 public:
  ~DamageLog() { Stop(); }
  bool Start() {
    x_ = XOpenDisplay(nullptr);
    int error;
    if (!x_ || !XDamageQueryExtension(x_, &event_, &error)) return false;
    // Every rectangle reported: nothing is lost between a report and its
    // acknowledgement.
    damage_ = XDamageCreate(x_, DefaultRootWindow(x_), XDamageReportRawRectangles);
    XFlush(x_);
    thread_ = std::thread([this] { Run(); });
    return true;
  }
  std::vector<long long> Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (x_) XCloseDisplay(x_);
    x_ = nullptr;
    return times_;
  }

 private:
  void Run() {
    pollfd fd{ConnectionNumber(x_), POLLIN, 0};
    while (!stop_) {
      if (!XPending(x_)) {
        poll(&fd, 1, 20);
        continue;
      }
      XEvent e;
      XNextEvent(x_, &e);
      if (e.type != event_ + XDamageNotify) continue;
      times_.push_back(NowNs());
    }
  }
  Display* x_ = nullptr;
  int event_ = 0;
  Damage damage_ = 0;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::vector<long long> times_;
};

}  // namespace

int main(int argc, char** argv) {
  std::string program, dir, damageOut, screen;
  int runs = 5, idleSeconds = 10;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string flag = argv[i];
    if (flag == "--program") program = argv[i + 1];
    if (flag == "--dir") dir = argv[i + 1];
    if (flag == "--runs") runs = std::atoi(argv[i + 1]);
    if (flag == "--idle-seconds") idleSeconds = std::atoi(argv[i + 1]);
    if (flag == "--damage-out") damageOut = argv[i + 1];
    if (flag == "--screen") screen = argv[i + 1];
  }
  Display* x = XOpenDisplay(screen.empty() ? nullptr : screen.c_str());
  // Keys go to the screen looked at.
  auto key = [&screen](const std::string& name) {
    if (screen.empty())
      RunTool({"xdotool", "key", name});
    else
      RunTool({"env", "DISPLAY=" + screen, "xdotool", "key", name});
  };
  auto dialogShown = [&](Window* dialog) {
    if (!screen.empty()) return DialogOnScreen(x);
    *dialog = FindViewable(x, DefaultRootWindow(x), "Type any Text");
    return *dialog && DialogPainted(x, *dialog);
  };
  if (program.empty() || dir.empty() || !x) {
    std::fprintf(
        stderr,
        "usage: quorbel_program_run --program PATH --dir DIR [--runs N] [--screen DISPLAY]\n");
    return 2;
  }
  XSetErrorHandler(IgnoreXErrors);
  std::vector<double> toDialog, toFlip, keyToFlip, exitCodes;
  double idleCpu = -1;
  std::map<std::string, double> threadCpu;  // idle CPU by thread name
  long hwm = -1;
  int failures = 0;
  for (int run = 0; run < runs; ++run) {
    DamageLog damage;
    long long flipNs = 0;
    const bool logDamage = run == 0 && !damageOut.empty();
    const auto start = Clock::now();
    pid_t pid = Spawn({program}, dir.c_str());
    Window dialog = 0;
    bool ok = WaitFor([&] { return dialogShown(&dialog); }, std::chrono::seconds(10));
    if (ok) {
      toDialog.push_back(Ms(Clock::now() - start));
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      if (screen.empty()) RunTool({"xdotool", "windowactivate", "--sync", std::to_string(dialog)});
      const auto pressed = Clock::now();
      key("Escape");
      ok = WaitFor(
          [&] {
            return screen.empty() ? !FindViewable(x, DefaultRootWindow(x), "Type any Text")
                                  : !DialogOnScreen(x);
          },
          std::chrono::seconds(5));
      const auto closed = Clock::now();
      if (ok && logDamage && !damage.Start()) {
        std::fprintf(stderr, "quorbel_program_run: no DAMAGE extension\n");
        ok = false;
      }
      if (ok) ok = WaitFor([&] { return FlipShown(x); }, std::chrono::seconds(10));
      if (ok) {
        const auto flipped = Clock::now();
        flipNs = NowNs();
        toFlip.push_back(Ms(flipped - closed));
        keyToFlip.push_back(Ms(flipped - pressed));
      }
    }
    if (ok && run == 0) {
      // The display thread ends once the banner is typed.
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      const int typing = Threads(pid);
      ok = WaitFor([&] { return Threads(pid) < typing; }, std::chrono::seconds(60));
      if (logDamage) {
        // The last glyph's picture is sent after the thread that drew it ended.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        std::vector<long long> times = damage.Stop();
        FILE* f = std::fopen(damageOut.c_str(), "w");
        if (f) {
          std::fprintf(f, "{\"flip_ns\": %lld, \"damage_ns\": [", flipNs);
          bool first = true;
          for (long long t : times) {
            if (t <= flipNs) continue;
            std::fprintf(f, "%s%lld", first ? "" : ", ", t);
            first = false;
          }
          std::fprintf(f, "]}\n");
          std::fclose(f);
        }
      }
      std::this_thread::sleep_for(std::chrono::seconds(1));
      const long before = CpuTicks(pid);
      const auto threadsBefore = ThreadTicks(pid);
      std::this_thread::sleep_for(std::chrono::seconds(idleSeconds));
      const long after = CpuTicks(pid);
      const double percentPerTick = 100.0 / sysconf(_SC_CLK_TCK) / idleSeconds;
      if (ok && before >= 0 && after >= 0) idleCpu = percentPerTick * (after - before);
      for (const auto& [id, thread] : ThreadTicks(pid)) {
        auto was = threadsBefore.find(id);
        threadCpu[thread.first] +=
            percentPerTick *
            (thread.second - (was == threadsBefore.end() ? 0 : was->second.second));
      }
      hwm = VmHwmKb(pid);
    }
    if (!ok) ++failures;
    key("Escape");
    int status = 0;
    bool ended =
        WaitFor([&] { return waitpid(pid, &status, WNOHANG) == pid; }, std::chrono::seconds(5));
    if (!ended) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      ++failures;
    }
    exitCodes.push_back(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  std::string byThread = "{";
  for (const auto& [name, percent] : threadCpu) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%s\"%s\": %.3f", byThread.size() > 1 ? ", " : "", name.c_str(),
                  percent);
    byThread += buf;
  }
  byThread += "}";
  std::printf(
      "{\"start_to_dialog_ms\": %s, \"close_to_flip_ms\": %s, \"key_to_flip_ms\": %s, "
      "\"idle_cpu_percent\": %.3f, \"idle_cpu_by_thread\": %s, \"idle_seconds\": %d, "
      "\"vm_hwm_kb\": %ld, \"exit_codes\": %s, \"failures\": %d}\n",
      List(toDialog).c_str(), List(toFlip).c_str(), List(keyToFlip).c_str(), idleCpu,
      byThread.c_str(), idleSeconds, hwm, List(exitCodes).c_str(), failures);
  XCloseDisplay(x);
  return failures ? 1 : 0;
}
