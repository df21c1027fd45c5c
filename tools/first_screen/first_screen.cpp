// first_screen [--window] [--quiet MS] [--timeout MS] [--expect TEXT] [--trace] PROGRAM
// Starts PROGRAM in an 80x25 pseudo-terminal, or with --window on the X server of $DISPLAY, and
// prints the milliseconds from its start to its first full screen: the last output (in the
// window, the last change of its pixels) before it has drawn nothing for --quiet milliseconds
// and sleeps, waiting for a key. Then it ends the program. In the terminal, --expect names a text
// that the output must hold by then; in the window a digest of the pixels follows the time, so that
// two runs can be compared.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
  bool window = false;
  int quiet_ms = 150;
  int timeout_ms = 10'000;
  std::string expect;
  bool trace = false;
  std::string program;
};

double MillisSince(Clock::time_point start, Clock::time_point t) {
  return std::chrono::duration<double, std::milli>(t - start).count();
}

int MillisLeft(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() < 0 ? 0 : static_cast<int>(left.count()) + 1;
}

void End(pid_t child) {
  ::kill(child, SIGTERM);
  for (int i = 0; i < 200; ++i) {
    if (::waitpid(child, nullptr, WNOHANG) == child) return;
    ::usleep(5'000);
  }
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
}

[[noreturn]] void Exec(const std::string& program) {
  std::vector<char*> args{const_cast<char*>(program.c_str()), nullptr};
  ::execv(program.c_str(), args.data());
  std::fprintf(stderr, "first_screen: cannot start %s: %s\n", program.c_str(),
               std::strerror(errno));
  ::_exit(127);
}

// Whether the program sleeps, as it does waiting for a key; a program that has gone quiet while
// it works on has not drawn its screen yet.
bool Resting(pid_t child) {
  std::FILE* f = std::fopen(("/proc/" + std::to_string(child) + "/stat").c_str(), "r");
  if (!f) return false;
  char line[1024];
  const bool read = std::fgets(line, sizeof line, f) != nullptr;
  std::fclose(f);
  if (!read) return false;
  const char* end_of_name = std::strrchr(line, ')');
  return end_of_name && end_of_name[1] == ' ' && end_of_name[2] == 'S';
}

// How long to wait for more of the screen; sets `settled` once the program has been quiet for the
// quiet time since it last drew and rests.
int NextWait(const Options& o, Clock::time_point deadline,
             const std::optional<Clock::time_point>& last, pid_t child, bool& settled) {
  const int wait = MillisLeft(deadline);
  if (!last) return wait;
  const int to_quiet = MillisLeft(*last + std::chrono::milliseconds(o.quiet_ms));
  if (to_quiet == 0 && Resting(child)) {
    settled = true;
    return 0;
  }
  // Quiet but busy (still reading its files, say): look again soon.
  return std::min(wait, to_quiet == 0 ? 5 : to_quiet);
}

int Unsettled(const Options& o, bool ended, bool drew) {
  const char* what = ended  ? "ended before its screen came to rest"
                     : drew ? "never came to rest"
                            : "drew nothing";
  std::fprintf(stderr, "first_screen: %s %s\n", o.program.c_str(), what);
  return 1;
}

int InTerminal(const Options& o) {
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  int master = -1;
  const Clock::time_point start = Clock::now();
  const pid_t child = ::forkpty(&master, nullptr, nullptr, &size);
  if (child < 0) {
    std::perror("first_screen: forkpty");
    return 1;
  }
  if (child == 0) Exec(o.program);

  const Clock::time_point deadline = start + std::chrono::milliseconds(o.timeout_ms);
  std::string output;
  std::optional<Clock::time_point> last;
  bool ended = false;
  bool settled = false;
  for (;;) {
    const int wait = NextWait(o, deadline, last, child, settled);
    if (settled) break;
    if (wait == 0) break;
    pollfd p{master, POLLIN, 0};
    if (::poll(&p, 1, wait) <= 0) continue;
    char buffer[65536];
    const ssize_t n = ::read(master, buffer, sizeof buffer);
    if (n <= 0) {
      ended = true;  // the program has gone
      break;
    }
    last = Clock::now();
    output.append(buffer, static_cast<std::size_t>(n));
    if (o.trace) std::fprintf(stderr, "%9.3f ms  %6zd bytes\n", MillisSince(start, *last), n);
  }
  End(child);
  ::close(master);
  if (!settled) return Unsettled(o, ended, last.has_value());
  if (!o.expect.empty() && output.find(o.expect) == std::string::npos) {
    std::fprintf(stderr, "first_screen: %s never showed \"%s\"\n", o.program.c_str(),
                 o.expect.c_str());
    return 1;
  }
  std::printf("%.2f %zu\n", MillisSince(start, *last), output.size());
  return 0;
}

// FNV-1a over the window's pixels.
std::uint64_t Digest(Display* display, Window window) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes)) return 0;
  XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                            static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  if (!image) return 0;
  std::uint64_t h = 1469598103934665603ull;
  for (int y = 0; y < image->height; ++y) {
    for (int x = 0; x < image->width; ++x) {
      const unsigned long pixel = XGetPixel(image, x, y) & 0xFFFFFF;
      h = (h ^ pixel) * 1099511628211ull;
    }
  }
  XDestroyImage(image);
  return h;
}

// A window may be gone before its damage is asked for; that window simply isn't watched.
int IgnoreError(Display*, XErrorEvent*) {
  return 0;
}

int InWindow(const Options& o) {
  XSetErrorHandler(IgnoreError);
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "first_screen: cannot open the display\n");
    return 1;
  }
  int damage_event = 0, damage_error = 0;
  if (!XDamageQueryExtension(display, &damage_event, &damage_error)) {
    std::fprintf(stderr, "first_screen: the X server has no DAMAGE extension\n");
    return 1;
  }
  const Window root = DefaultRootWindow(display);
  // Every top-level window that appears: the program's, and its damage from the first draw.
  XSelectInput(display, root, SubstructureNotifyMask);
  XSync(display, False);

  const Clock::time_point start = Clock::now();
  const pid_t child = ::fork();
  if (child < 0) {
    std::perror("first_screen: fork");
    return 1;
  }
  if (child == 0) {
    ::close(ConnectionNumber(display));
    Exec(o.program);
  }

  const Clock::time_point deadline = start + std::chrono::milliseconds(o.timeout_ms);
  std::optional<Clock::time_point> last;
  Window drawn = 0;  // the window of the last change
  bool ended = false;
  bool settled = false;
  for (;;) {
    while (XPending(display)) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == CreateNotify && event.xcreatewindow.parent == root) {
        XDamageCreate(display, event.xcreatewindow.window, XDamageReportRawRectangles);
      } else if (event.type == damage_event + XDamageNotify) {
        last = Clock::now();
        const auto& damage = reinterpret_cast<const XDamageNotifyEvent&>(event);
        drawn = damage.drawable;
        if (o.trace) {
          std::fprintf(stderr, "%9.3f ms  %dx%d+%d+%d\n", MillisSince(start, *last),
                       damage.area.width, damage.area.height, damage.area.x, damage.area.y);
        }
      }
    }
    if (::waitpid(child, nullptr, WNOHANG) == child) {
      ended = true;
      break;
    }
    const int wait = NextWait(o, deadline, last, child, settled);
    if (settled) break;
    if (wait == 0) break;
    // Short waits, so that a program that ends is noticed.
    pollfd p{ConnectionNumber(display), POLLIN, 0};
    ::poll(&p, 1, std::min(wait, 20));
  }
  const std::uint64_t digest = settled ? Digest(display, drawn) : 0;
  if (!ended) End(child);
  XCloseDisplay(display);
  if (!settled) return Unsettled(o, ended, last.has_value());
  std::printf("%.2f %016llx\n", MillisSince(start, *last), static_cast<unsigned long long>(digest));
  return 0;
}

int Usage() {
  std::fprintf(stderr,
               "usage: first_screen [--window] [--quiet MS] [--timeout MS] [--expect TEXT] "
               "[--trace] PROGRAM\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool has_value = i + 1 < argc;
    if (arg == "--window") {
      o.window = true;
    } else if (arg == "--trace") {
      o.trace = true;
    } else if (arg == "--quiet" && has_value) {
      o.quiet_ms = std::atoi(argv[++i]);
    } else if (arg == "--timeout" && has_value) {
      o.timeout_ms = std::atoi(argv[++i]);
    } else if (arg == "--expect" && has_value) {
      o.expect = argv[++i];
    } else if (!arg.empty() && arg[0] != '-' && o.program.empty()) {
      o.program = arg;
    } else {
      return Usage();
    }
  }
  if (o.program.empty() || o.quiet_ms <= 0 || o.timeout_ms <= 0) return Usage();
  return o.window ? InWindow(o) : InTerminal(o);
}
