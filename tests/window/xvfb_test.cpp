// The window backend as a player meets it: the probe runs on a virtual X server of its own; the
// tests read the window's pixels and title and type with xdotool.
#include <gtest/gtest.h>
// After gtest, whose names Xlib's macros would take.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#undef Bool
#undef None
#undef Status
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/cp437.hpp"
#include "tests/terminal/probe_log.hpp"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using probe_test::Poll;

struct Rgb {
  int r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Rgb& c) {
  char text[16];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", c.r, c.g, c.b);
  return out << text;
}

// The text mode's sixteen colours.
constexpr Rgb kPalette[16] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
};

std::string Output(const std::string& command, int* status = nullptr) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return out;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  const int s = ::pclose(pipe);
  if (status) *status = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
  return out;
}

bool Have(const char* program) {
  int status = -1;
  Output(std::string("command -v ") + program + " >/dev/null 2>&1", &status);
  return status == 0;
}

// The console font as the system has it: 256 glyphs of 16 rows, and the characters each stands
// for.
struct Font {
  std::string glyphs;
  std::vector<std::u32string> characters;
};

Font ReadFont() {
  Font font;
  const std::string psf = Output("gzip -dc /usr/share/consolefonts/default8x16.psf.gz");
  if (psf.size() < 4 + 4096 || psf.substr(0, 2) != "\x36\x04" || psf[3] != 16) return font;
  font.glyphs = psf.substr(4, 4096);
  // PSF1's Unicode table: per glyph, 16-bit code points up to 0xFFFF.
  font.characters.resize(256);
  std::size_t glyph = 0;
  for (std::size_t at = 4 + 4096; at + 1 < psf.size() && glyph < 256; at += 2) {
    const unsigned value = static_cast<unsigned char>(psf[at]) |
                           static_cast<unsigned>(static_cast<unsigned char>(psf[at + 1])) << 8;
    if (value == 0xFFFF) {
      ++glyph;
    } else {
      font.characters[glyph].push_back(value);
    }
  }
  return font;
}

// A virtual X server of its own, on the first free display.
class Xvfb {
 public:
  Xvfb() {
    int fds[2];
    if (::pipe(fds) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::prctl(PR_SET_PDEATHSIG, SIGTERM);  // gone with the tests, however they end
      ::close(fds[0]);
      const std::string fd = std::to_string(fds[1]);
      const int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, 1);
      ::dup2(null, 2);
      ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1600x1200x24",
               "-nolisten", "tcp", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(fds[1]);
    // The server writes its display number once it takes connections.
    pollfd ready{fds[0], POLLIN, 0};
    std::string number;
    char c;
    while (::poll(&ready, 1, 10000) == 1 && ::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(fds[0]);
    if (!number.empty()) display_ = ":" + number;
  }
  ~Xvfb() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

// Variables set for the probe, or unset where the value is null, over what it gets anyway.
using Environment = std::vector<std::pair<const char*, const char*>>;

// The probe in its window, with a connection of the test's own to the same server.
class ProbeWindow : public probe_test::ProbeLog {
 public:
  explicit ProbeWindow(const Xvfb& x, const Environment& environment = {},
                       const std::string& program = PROBE)
      : display_name_(x.display()) {
    char name[] = "/tmp/kestro-window-XXXXXX";
    dir_ = ::mkdtemp(name);
    SetLogPath(dir_ / "log");
    display_ = XOpenDisplay(display_name_.c_str());
    // A window that goes away between a look-up and its use is no reason to end the tests.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    pid_ = ::fork();
    if (pid_ == 0) {
      ::prctl(PR_SET_PDEATHSIG, SIGTERM);
      ::setenv("DISPLAY", display_name_.c_str(), 1);
      ::setenv("KESTRO_PROBE_LOG", (dir_ / "log").c_str(), 1);
      ::setenv("SDL_AUDIODRIVER", "dummy", 1);
      ::setenv("LSAN_OPTIONS", "suppressions=" LSAN_SUPPRESSIONS, 1);
      for (const auto& [name, value] : environment) {
        if (value) {
          ::setenv(name, value, 1);
        } else {
          ::unsetenv(name);
        }
      }
      const int err = ::open((dir_ / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(err, 2);
      ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
  }
  ~ProbeWindow() {
    if (::testing::Test::HasFailure())
      std::cerr << "The probe's standard error:\n" << Stderr() << "\n";
    if (pid_ > 0 && !status_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (display_) XCloseDisplay(display_);
    std::filesystem::remove_all(dir_);
  }

  std::string Stderr() const {
    std::ifstream err(dir_ / "stderr");
    return std::string(std::istreambuf_iterator<char>(err), {});
  }

  // Waits for the window and the probe's first screen.
  bool Ready() {
    return Poll([&] {
             window_ = Find(XDefaultRootWindow(display_), "Untitled");
             return window_ != 0;
           }) &&
           WaitForLog("ready");
  }
  Window window() const { return window_; }
  Display* display() const { return display_; }

  // xdotool's key names, pressed in the window, or the named one.
  void Keys(const std::string& keys, Window to = 0) const {
    const std::string id = std::to_string(to ? to : window_);
    Output("DISPLAY=" + display_name_ + " xdotool windowfocus --sync " + id + " key --delay 10 " +
           keys);
  }

  std::optional<int> ExitStatus(std::chrono::milliseconds limit = 5000ms) {
    if (status_) return status_;
    Poll(
        [&] {
          int s = 0;
          if (::waitpid(pid_, &s, WNOHANG) != pid_) return false;
          status_ = WIFEXITED(s) ? WEXITSTATUS(s) : 128 + WTERMSIG(s);
          return true;
        },
        limit);
    return status_;
  }

  // The window's pixels now.
  struct Picture {
    int width = 0, height = 0;
    std::vector<Rgb> pixels;
    Rgb At(int x, int y) const { return pixels[y * width + x]; }
  };
  Picture Shot(Window of = 0) const {
    Picture p;
    XWindowAttributes a;
    if (!XGetWindowAttributes(display_, of ? of : window_, &a)) return p;
    XImage* image =
        XGetImage(display_, of ? of : window_, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
    if (!image) return p;
    p.width = a.width;
    p.height = a.height;
    for (int y = 0; y < a.height; ++y) {
      for (int x = 0; x < a.width; ++x) {
        const unsigned long v = XGetPixel(image, x, y);
        p.pixels.push_back({static_cast<int>((v >> 16) & 255), static_cast<int>((v >> 8) & 255),
                            static_cast<int>(v & 255)});
      }
    }
    XDestroyImage(image);
    return p;
  }

  // A window's title as its WM_NAME holds it, whatever its encoding.
  std::string Title(Window w) const {
    XTextProperty name{};
    if (!XGetWMName(display_, w, &name) || !name.value) return "";
    std::string title(reinterpret_cast<const char*>(name.value), name.nitems);
    XFree(name.value);
    return title;
  }

  Window Find(Window under, const std::string& title) const {
    if (Title(under) == title) return under;
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display_, under, &root, &parent, &children, &count)) return 0;
    Window found = 0;
    for (unsigned i = 0; i < count && !found; ++i) found = Find(children[i], title);
    if (children) XFree(children);
    return found;
  }

  // What a window manager sends when the player closes the window.
  void Close() const {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window_;
    e.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(display_, window_, False, NoEventMask, &e);
    XFlush(display_);
  }

 private:
  std::string display_name_;
  std::filesystem::path dir_;
  Display* display_ = nullptr;
  pid_t pid_ = -1;
  std::optional<int> status_;
  Window window_ = 0;
};

#define SKIP_WITHOUT_XVFB()                                                                  \
  if (!Have("Xvfb") || !Have("xdotool")) GTEST_SKIP() << "Xvfb or xdotool is not installed"; \
  Xvfb xvfb;                                                                                 \
  ASSERT_FALSE(xvfb.display().empty()) << "the virtual X server did not start"

// Where the cell of a row and column (from 1) is, in a window scaled by `scale` from `origin`.
struct Place {
  int x0 = 0, y0 = 0, scale = 1;
  int X(int column, int dx) const { return x0 + ((column - 1) * 8 + dx) * scale; }
  int Y(int row, int dy) const { return y0 + ((row - 1) * 16 + dy) * scale; }
};

// Compares a cell's pixels with the glyph in fg on bg; returns the first difference.
std::string CellDiffers(const ProbeWindow::Picture& p, const Place& at, int row, int column,
                        const Font& font, std::uint8_t ch, Rgb fg, Rgb bg) {
  for (int y = 0; y < 16; ++y) {
    const auto bits = static_cast<unsigned char>(font.glyphs[ch * 16 + y]);
    for (int x = 0; x < 8; ++x) {
      const Rgb want = (bits & (0x80 >> x)) ? fg : bg;
      const Rgb got = p.At(at.X(column, x), at.Y(row, y));
      if (!(got == want)) {
        std::ostringstream out;
        out << "character " << int{ch} << " at " << row << "," << column << " dot " << x << "," << y
            << ": " << got << " instead of " << want;
        return out.str();
      }
    }
  }
  return "";
}

// The font the window draws with is the one whose glyph index is the code page 437 byte.
TEST(WindowFont, IsInCodePage437Order) {
  const Font font = ReadFont();
  ASSERT_EQ(font.glyphs.size(), 4096u) << "no PSF1 8x16 font at the console-data path";
  for (int b = 1; b < 256; ++b) {
    const char32_t glyph = common::Cp437ToUnicode(static_cast<std::uint8_t>(b));
    EXPECT_NE(font.characters[b].find(glyph), std::u32string::npos) << "glyph " << b;
  }
}

TEST(WindowBackend, ShowsTheScreenInTheFontAndPalette) {
  SKIP_WITHOUT_XVFB();
  const Font font = ReadFont();
  ASSERT_EQ(font.glyphs.size(), 4096u);
  ProbeWindow probe(xvfb);
  ASSERT_TRUE(probe.Ready());
  EXPECT_EQ(probe.Title(probe.window()), "Untitled");
  const auto shot = probe.Shot();
  ASSERT_EQ(shot.width, 640);
  ASSERT_EQ(shot.height, 400);
  const Place at;
  for (int b = 0; b < 256; ++b) {
    EXPECT_EQ(CellDiffers(shot, at, 1 + b / 32, 1 + b % 32, font, static_cast<std::uint8_t>(b),
                          kPalette[7], kPalette[0]),
              "");
  }
  for (int bg = 0; bg < 8; ++bg) {
    for (int fg = 0; fg < 16; ++fg) {
      EXPECT_EQ(CellDiffers(shot, at, 10 + bg, 1 + fg, font, 0xDC, kPalette[fg], kPalette[bg]), "");
    }
  }
  EXPECT_EQ(CellDiffers(shot, at, 22, 40, font, 5, kPalette[14], kPalette[0]), "");
}

TEST(WindowBackend, BlinksOnTheTextModesCadence) {
  SKIP_WITHOUT_XVFB();
  ProbeWindow probe(xvfb);
  ASSERT_TRUE(probe.Ready());
  std::vector<Clock::time_point> changes;
  std::optional<bool> last;
  const auto end = Clock::now() + 2000ms;
  while (Clock::now() < end && changes.size() < 5) {
    const auto shot = probe.Shot();
    ASSERT_EQ(shot.width, 640);
    const Rgb dot = shot.At(4, 18 * 16 + 8);  // the middle of the full block at row 19
    const bool shown = dot == kPalette[12];
    if (!shown) {
      EXPECT_EQ(dot, kPalette[1]) << "the hidden phase shows the background";
    }
    if (last && *last != shown) changes.push_back(Clock::now());
    last = shown;
  }
  ASSERT_GE(changes.size(), 3u) << "the cell did not blink";
  // The mean of the phases seen, which one late look at the screen hardly moves.
  const auto span =
      std::chrono::duration_cast<std::chrono::milliseconds>(changes.back() - changes.front());
  const double half = static_cast<double>(span.count()) / static_cast<double>(changes.size() - 1);
  EXPECT_GT(half, 190);
  EXPECT_LT(half, 270);
}

// One key per press: printable keys come as text (mapped back to code page 437), the others as
// the key's code.
TEST(WindowBackend, KeysArriveOncePerPressAsTheirCodes) {
  SKIP_WITHOUT_XVFB();
  ProbeWindow probe(xvfb);
  ASSERT_TRUE(probe.Ready());
  struct Case {
    const char* key;  // xdotool's name
    const char* want;
  };
  const Case cases[] = {
      {"Up", "key s 72"},          {"Down", "key s 80"},        {"Left", "key s 75"},
      {"Right", "key s 77"},       {"Escape", "key c 27"},      {"F1", "key s 59"},
      {"F2", "key s 60"},          {"F10", "key s 68"},         {"F12", "key s 134"},
      {"Return", "key c 13"},      {"KP_Enter", "key c 13"},    {"BackSpace", "key c 8"},
      {"Tab", "key c 9"},          {"shift+Tab", "key s 15"},   {"Home", "key s 71"},
      {"Delete", "key s 83"},      {"KP_Up", "key s 72"},       {"KP_Left", "key s 75"},
      {"a", "key c 97"},           {"shift+a", "key c 65"},     {"space", "key c 32"},
      {"8", "key c 56"},           {"ctrl+a", "key c 1"},       {"adiaeresis", "key c 132"},
      {"odiaeresis", "key c 148"}, {"udiaeresis", "key c 129"}, {"shift+odiaeresis", "key c 153"},
      {"ssharp", "key c 225"},     {"EuroSign", nullptr},  // outside the code page: no key
  };
  for (const Case& k : cases) {
    probe.Keys(k.key);
    if (!k.want) continue;
    const auto key = probe.NextKey();
    ASSERT_TRUE(key) << "nothing for " << k.key;
    EXPECT_EQ(*key, k.want) << k.key;
  }
  EXPECT_FALSE(probe.NextKey(200ms)) << "a key too many";
}

TEST(WindowBackend, TonesTakeTheirTime) {
  SKIP_WITHOUT_XVFB();
  ProbeWindow probe(xvfb);
  ASSERT_TRUE(probe.Ready());
  probe.Keys("t");
  ASSERT_TRUE(probe.WaitForLog("tones"));
  for (const auto& l : probe.Log()) {
    if (l.rfind("tones ", 0) != 0) continue;
    EXPECT_NEAR(std::stod(l.substr(6)), 5 * 2 / 18.2 * 1000, 5);  // five tones of two ticks
  }
}

// The windowed runtime's end: "Press any key to continue" on row 25, then a new key.
TEST(WindowBackend, EndsWithPressAnyKeyToContinue) {
  SKIP_WITHOUT_XVFB();
  const Font font = ReadFont();
  ProbeWindow probe(xvfb);
  ASSERT_TRUE(probe.Ready());
  probe.Keys("q");
  const std::string prompt = "Press any key to continue";
  ASSERT_TRUE(Poll([&] {
    const auto shot = probe.Shot();
    if (shot.width != 640) return false;
    for (std::size_t i = 0; i < prompt.size(); ++i) {
      if (!CellDiffers(shot, Place{}, 25, 1 + static_cast<int>(i), font,
                       static_cast<std::uint8_t>(prompt[i]), kPalette[7], kPalette[0])
               .empty()) {
        return false;
      }
    }
    return true;
  })) << "no end prompt on row 25";
  EXPECT_FALSE(probe.ExitStatus(100ms)) << "ended without waiting for a key";
  probe.Keys("x");
  EXPECT_EQ(probe.ExitStatus(), 0);
}

// A run-time error asks whether to go on: yes goes on with the next step, no ends the program.
TEST(WindowBackend, RunTimeErrorDialogAsksWhetherToGoOn) {
  SKIP_WITHOUT_XVFB();
  ProbeWindow probe(xvfb);
  ASSERT_TRUE(probe.Ready());
  Window dialog = 0;
  auto wait_for_dialog = [&] {
    return Poll([&] {
      dialog = probe.Find(XDefaultRootWindow(probe.display()), "Run-time error");
      return dialog != 0 && probe.Shot(dialog).width > 0;
    });
  };
  probe.Keys("e");
  ASSERT_TRUE(wait_for_dialog());
  probe.Keys("Return", dialog);
  ASSERT_TRUE(probe.WaitForLog("went on"));
  probe.Keys("b");
  EXPECT_EQ(probe.NextKey(), "key c 101");  // the "e"
  EXPECT_EQ(probe.NextKey(), "key c 98");
  probe.Keys("e");
  ASSERT_TRUE(Poll([&] { return probe.Count("key c 101") == 2; }));
  ASSERT_TRUE(wait_for_dialog());
  probe.Keys("Escape", dialog);
  EXPECT_EQ(probe.ExitStatus(), 1);
  EXPECT_EQ(probe.Count("went on"), 1);
}

TEST(WindowBackend, ClosingTheWindowEndsTheProgram) {
  SKIP_WITHOUT_XVFB();
  ProbeWindow probe(xvfb);
  ASSERT_TRUE(probe.Ready());
  probe.Close();
  EXPECT_EQ(probe.ExitStatus(), 0);
}

// A larger window shows the screen at the largest whole scale that fits, centred on black.
TEST(WindowBackend, ScalesByWholeStepsWithBlackBorders) {
  SKIP_WITHOUT_XVFB();
  const Font font = ReadFont();
  ProbeWindow probe(xvfb);
  ASSERT_TRUE(probe.Ready());
  struct Case {
    int width, height;
    Place at;
  };
  for (const Case k :
       {Case{1280, 800, {0, 0, 2}}, Case{1000, 700, {180, 150, 1}}, Case{1300, 900, {10, 50, 2}}}) {
    // At the top left, so that the whole window is on the screen, as XGetImage wants it.
    XMoveResizeWindow(probe.display(), probe.window(), 0, 0, k.width, k.height);
    XFlush(probe.display());
    std::string last;
    const bool shown = Poll([&] {
      const auto shot = probe.Shot();
      if (shot.width != k.width || shot.height != k.height) return false;
      last = CellDiffers(shot, k.at, 2, 2, font, '!', kPalette[7], kPalette[0]);
      if (last.empty()) last = CellDiffers(shot, k.at, 11, 5, font, 0xDC, kPalette[4], kPalette[1]);
      if (last.empty() && (k.at.x0 > 0 || k.at.y0 > 0)) {
        // The corners outside the screen, and the far edge.
        for (const auto& [x, y] : {std::pair{0, 0}, std::pair{k.width - 1, k.height - 1}}) {
          if (!(shot.At(x, y) == kPalette[0])) last = "border not black";
        }
      }
      return last.empty();
    });
    EXPECT_TRUE(shown) << k.width << "x" << k.height << ": " << last;
  }
}

// Without a display SDL falls back on a driver that shows nothing: the program says what it
// needs, and whether a display was named at all, and ends at once, rather than wait for keys
// that nobody can give; the drivers' own complaints stay off the terminal.
TEST(WindowBackend, RefusesAtOnceWithoutADisplay) {
  SKIP_WITHOUT_XVFB();
  int number = 4000;
  while (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(number))) ++number;
  const std::string no_server = ":" + std::to_string(number);
  const std::string dead =
      "could not open the display named (DISPLAY=" + no_server + ", WAYLAND_DISPLAY not set)";
  constexpr const char* kNone = "found none (DISPLAY not set, WAYLAND_DISPLAY not set)";
  struct Case {
    const char* what;
    Environment environment;
    std::string reason;
  };
  const Case cases[] = {
      {"nothing set",
       {{"DISPLAY", nullptr}, {"WAYLAND_DISPLAY", nullptr}, {"XDG_RUNTIME_DIR", nullptr}},
       kNone},
      {"empty displays",
       {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"XDG_RUNTIME_DIR", nullptr}},
       "found none (DISPLAY=, WAYLAND_DISPLAY=)"},
      {"a display without a server",
       {{"DISPLAY", no_server.c_str()}, {"WAYLAND_DISPLAY", nullptr}},
       dead},
      // A display is named (the test's server), but not tried.
      {"a driver without a window asked for", {{"SDL_VIDEODRIVER", "offscreen"}}, "found none ("},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    ProbeWindow probe(xvfb, k.environment);
    EXPECT_EQ(probe.ExitStatus(3000ms), 1);
    EXPECT_EQ(probe.Count("ready"), 0);
    const std::string err = probe.Stderr();
    for (const std::string& text : {std::string("needs a display for it, but ") + k.reason,
                                    std::string("the terminal flavour")}) {
      EXPECT_NE(err.find(text), std::string::npos) << "not said: " << text << "\n" << err;
    }
    EXPECT_EQ(err.find("XDG_RUNTIME_DIR"), std::string::npos) << err;
  }
}

// A driver that the player names and that shows a window is the one used.
TEST(WindowBackend, OpensTheWindowWithTheDriverAskedFor) {
  SKIP_WITHOUT_XVFB();
  ProbeWindow probe(xvfb, {{"SDL_VIDEODRIVER", "x11"}});
  ASSERT_TRUE(probe.Ready());
  probe.Close();
  EXPECT_EQ(probe.ExitStatus(), 0);
}

// Where there is no sound device, the audio drivers that SDL tries on the first tone report
// their failures on standard error; none of that reaches it, while the program's own messages
// still do: here a hand-over to a program file that can't be executed.
TEST(WindowBackend, KeepsTheLibrariesComplaintsOffStandardError) {
  SKIP_WITHOUT_XVFB();
  char name[] = "/tmp/kestro-copy-XXXXXX";
  const struct Folder {
    std::filesystem::path path;
    ~Folder() { std::filesystem::remove_all(path); }
  } folder{::mkdtemp(name)};
  const std::filesystem::path copy = folder.path / "PROBE.TRF";
  std::filesystem::copy_file(PROBE, copy);
  ProbeWindow probe(xvfb, {{"SDL_AUDIODRIVER", nullptr}, {"XDG_RUNTIME_DIR", nullptr}},
                    copy.string());
  ASSERT_TRUE(probe.Ready());
  probe.Keys("t");
  ASSERT_TRUE(probe.WaitForLog("tones"));
  std::filesystem::permissions(copy, std::filesystem::perms::owner_read);
  probe.Keys("n");
  EXPECT_EQ(probe.ExitStatus(), 1);
  const std::string err = probe.Stderr();
  EXPECT_NE(err.find("Cannot start PROBE.TRF"), std::string::npos) << err;
  for (const char* noise : {"ALSA", "XDG_RUNTIME_DIR"}) {
    EXPECT_EQ(err.find(noise), std::string::npos) << err;
  }
}

}  // namespace
