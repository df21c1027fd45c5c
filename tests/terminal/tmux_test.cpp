// The terminal backend as a player meets it: the probe runs in a tmux pane of its own server,
// and the tests read the pane (glyphs, colours, blinking, the terminal's modes) and type into it.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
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

struct Result {
  int status = -1;
  std::string out;
};

Result Run(const std::string& command) {
  Result result;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return result;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.out.append(buffer, n);
  const int status = ::pclose(pipe);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

std::string Quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::u32string Decode(const std::string& utf8) {
  std::u32string out;
  std::size_t at = 0;
  while (at < utf8.size()) {
    if (auto cp = common::NextUtf8(utf8, at)) out.push_back(*cp);
  }
  return out;
}

// A cell of a pane captured with its attributes: colours as the terminal's colour numbers
// (-1 the default), as tmux gives them back in SGR sequences.
struct Shown {
  char32_t glyph = U' ';
  int fg = -1;
  int bg = -1;
  bool bold = false;
};

// tmux's capture carries the attributes over from line to line, so they are read as one text.
std::vector<std::vector<Shown>> ParseAttributedScreen(const std::string& line) {
  std::vector<std::vector<Shown>> rows(1);
  Shown pen;
  std::size_t at = 0;
  while (at < line.size()) {
    if (line[at] == '\n') {
      rows.emplace_back();
      ++at;
      continue;
    }
    if (line[at] == '\x1b' && at + 1 < line.size() && line[at + 1] == '[') {
      const std::size_t end = line.find('m', at);
      if (end == std::string::npos) break;
      std::vector<int> params;
      std::istringstream in(line.substr(at + 2, end - at - 2));
      for (std::string p; std::getline(in, p, ';');) params.push_back(p.empty() ? 0 : std::stoi(p));
      if (params.empty()) params.push_back(0);
      for (std::size_t i = 0; i < params.size(); ++i) {
        const int p = params[i];
        if (p == 0) pen = Shown{};
        if (p == 1) pen.bold = true;
        if (p == 22) pen.bold = false;
        if (p >= 30 && p <= 37) pen.fg = p - 30;
        if (p == 39) pen.fg = -1;
        if (p >= 40 && p <= 47) pen.bg = p - 40;
        if (p == 49) pen.bg = -1;
        if (p >= 90 && p <= 97) pen.fg = p - 90 + 8;
        if (p >= 100 && p <= 107) pen.bg = p - 100 + 8;
        if ((p == 38 || p == 48) && i + 2 < params.size() && params[i + 1] == 5) {
          (p == 38 ? pen.fg : pen.bg) = params[i + 2];
          i += 2;
        }
      }
      at = end + 1;
      continue;
    }
    const auto cp = common::NextUtf8(line, at);
    if (!cp) continue;
    Shown cell = pen;
    cell.glyph = *cp;
    rows.back().push_back(cell);
  }
  return rows;
}

// The terminal's colour number (ANSI order) of a text-mode colour.
int Ansi(int colour) {
  constexpr int kOrder[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kOrder[colour & 7] + (colour & 8);
}

bool HaveTmux() {
  return Run("command -v tmux >/dev/null 2>&1").status == 0;
}

// How a pane runs the probe.
struct PaneOptions {
  int rows = 25;
  // The probe's locale variables, as NAME=value: none of the test's own reach it.
  std::string locale = "LC_ALL=C.UTF-8";
  std::string terminfo;  // a terminfo source compiled for the probe alone
};

// A tmux server of its own with one pane, in which a shell notes the terminal's modes, runs the
// probe (a copy in a folder of its own, which serves as its program folder), then notes its exit
// status and the modes again and stays, so that the terminal's state can be read.
class ProbePane : public probe_test::ProbeLog {
 public:
  explicit ProbePane(const std::string& term, const PaneOptions& options = {}) {
    char name[] = "/tmp/kestro-tmux-XXXXXX";
    dir_ = ::mkdtemp(name);
    SetLogPath(dir_ / "log");
    std::filesystem::copy_file(PROBE, dir_ / "PROBE.TRF");
    std::ofstream(dir_ / "tmux.conf") << "set -g default-terminal " << term << "\n";
    const std::string d = dir_.string();
    std::string env = "KESTRO_PROBE_LOG=" + d + "/log TERM=" + term + " " + options.locale +
                      " SDL_AUDIODRIVER=dummy LSAN_OPTIONS=" + Quote(kLsan) +
                      // The probe's faults go to its own handler, not the sanitizer's.
                      " ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}" + kAsan + "\"";
    if (!options.terminfo.empty()) {
      std::ofstream(dir_ / "terminfo.src") << options.terminfo;
      EXPECT_EQ(::Run("tic -x -o " + d + "/terminfo " + d + "/terminfo.src 2>&1").status, 0);
      env += " TERMINFO=" + d + "/terminfo";
    }
    const std::string shell = "trap : INT; ulimit -c 0; stty -g >" + d +
                              "/before; env -u ESCDELAY -u LC_ALL -u LC_CTYPE -u LANG " + env +
                              " " + d + "/PROBE.TRF; echo $? >" + d + "/status.new; mv " + d +
                              "/status.new " + d + "/status; stty -g >" + d +
                              "/after; echo restored; exec sleep 60";
    Tmux("new-session -d -s probe -x 80 -y " + std::to_string(options.rows) + " " + Quote(shell));
  }
  ~ProbePane() {
    Tmux("kill-server");
    std::filesystem::remove_all(dir_);
  }

  std::string Tmux(const std::string& args) const {
    return Run("LC_ALL=C.UTF-8 tmux -S " + (dir_ / "sock").string() + " -f " +
               (dir_ / "tmux.conf").string() + " " + args + " 2>&1")
        .out;
  }
  void Keys(const std::string& keys) const { Tmux("send-keys -t probe " + keys); }
  void Text(const std::string& text) const { Tmux("send-keys -t probe -l " + Quote(text)); }

  std::vector<std::string> Screen() const {
    return SplitLines(Tmux("capture-pane -p -N -t probe"));
  }
  std::vector<std::vector<Shown>> AttributedScreen() const {
    return ParseAttributedScreen(Tmux("capture-pane -p -e -N -t probe"));
  }
  bool ScreenShows(const std::string& text) const {
    for (const auto& line : Screen()) {
      if (line.find(text) != std::string::npos) return true;
    }
    return false;
  }
  // The rows one after another, so that a text wrapped at the pane's edge is found whole.
  std::string ScreenText() const {
    std::string text;
    for (const auto& line : Screen()) text += line;
    return text;
  }

  pid_t ProbePid() const {
    pid_t pid = 0;
    for (const auto& l : Log()) {
      if (l.rfind("pid ", 0) == 0) pid = std::stoi(l.substr(4));
    }
    return pid;
  }
  std::optional<int> Status() const {
    if (!Poll([&] { return std::filesystem::exists(dir_ / "status"); })) return std::nullopt;
    Poll([&] { return std::filesystem::exists(dir_ / "after") && ScreenShows("restored"); });
    return std::stoi(ReadFile(dir_ / "status"));
  }
  std::string ModesBefore() const { return ReadFile(dir_ / "before"); }
  std::string ModesAfter() const { return ReadFile(dir_ / "after"); }
  const std::filesystem::path& dir() const { return dir_; }

 private:
  static constexpr const char* kLsan = "suppressions=" LSAN_SUPPRESSIONS;
  static constexpr const char* kAsan =
      "handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0";
  std::filesystem::path dir_;
};

#define SKIP_WITHOUT_TMUX() \
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed"

// The glyph references: iconv's code page 437 for the printable codes, the console tools' table
// for the picture forms of the control codes.
// A byte's glyphs; some control codes have more than one picture form.
std::map<int, std::u32string> ReferenceGlyphs() {
  std::map<int, std::u32string> glyphs;
  std::string bytes;
  for (int b = 32; b < 256; ++b) {
    if (b != 127) bytes.push_back(static_cast<char>(b));
  }
  char name[] = "/tmp/kestro-cp437-XXXXXX";
  const int fd = ::mkstemp(name);
  EXPECT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  ::close(fd);
  const Result iconv = Run(std::string("iconv -f CP437 -t UTF-8 ") + name);
  std::filesystem::remove(name);
  EXPECT_EQ(iconv.status, 0) << "iconv without CP437";
  const std::u32string decoded = Decode(iconv.out);
  EXPECT_EQ(decoded.size(), bytes.size());
  for (std::size_t i = 0; i < decoded.size() && i < bytes.size(); ++i) {
    glyphs[static_cast<unsigned char>(bytes[i])] = std::u32string(1, decoded[i]);
  }
  const Result sfm = Run("zcat /usr/share/consoletrans/cp437.sfm.gz");
  EXPECT_EQ(sfm.status, 0) << "no /usr/share/consoletrans/cp437.sfm.gz (console-data)";
  for (const auto& line : SplitLines(sfm.out)) {
    unsigned byte = 0;
    if (std::sscanf(line.c_str(), "0x%x", &byte) != 1) continue;
    if (!((byte >= 1 && byte < 32) || byte == 127)) continue;
    std::istringstream forms(line.substr(line.find_first_of(" \t")));
    for (std::string form; forms >> form;) {
      if (form.rfind("U+", 0) == 0)
        glyphs[static_cast<int>(byte)] += std::stoul(form.substr(2), nullptr, 16);
    }
  }
  glyphs[0] = U' ';
  return glyphs;
}

// Also where the locale asked for is installed for the character type but not for another
// category: the screen needs only the first.
TEST(TerminalBackend, ShowsEveryCharacterAsItsGlyph) {
  SKIP_WITHOUT_TMUX();
  const auto reference = ReferenceGlyphs();
  ASSERT_EQ(reference.size(), 256u);
  for (const char* locale : {"LC_ALL=C.UTF-8", "LANG=C.UTF-8 LC_MESSAGES=xx_YY.UTF-8"}) {
    SCOPED_TRACE(locale);
    PaneOptions options;
    options.locale = locale;
    ProbePane pane("tmux-256color", options);
    ASSERT_TRUE(pane.WaitForLog("ready"));
    const auto screen = pane.Screen();
    ASSERT_GE(screen.size(), 25u);
    for (int b = 0; b < 256; ++b) {
      const std::u32string row = Decode(screen[b / 32]);
      ASSERT_GT(row.size(), static_cast<std::size_t>(b % 32)) << "row " << b / 32 + 1;
      const std::u32string& forms = reference.at(b);
      EXPECT_NE(forms.find(row[b % 32]), std::u32string::npos)
          << "character " << b << " on the terminal";
      const char32_t table = b == 0 ? U' ' : common::Cp437ToUnicode(static_cast<std::uint8_t>(b));
      EXPECT_NE(forms.find(table), std::u32string::npos)
          << "character " << b << " in the code page table";
    }
  }
}

TEST(TerminalBackend, SixteenColoursOrBoldWhereTheTerminalHasEight) {
  SKIP_WITHOUT_TMUX();
  struct Case {
    const char* term;
    bool sixteen;
  };
  for (const Case k :
       {Case{"tmux-256color", true}, Case{"xterm-256color", true}, Case{"screen", false}}) {
    ProbePane pane(k.term);
    ASSERT_TRUE(pane.WaitForLog("ready")) << k.term;
    const auto screen = pane.AttributedScreen();
    ASSERT_GE(screen.size(), 25u);
    for (int bg = 0; bg < 8; ++bg) {
      const auto& row = screen[9 + bg];
      ASSERT_GE(row.size(), 16u);
      for (int fg = 0; fg < 16; ++fg) {
        const Shown& cell = row[fg];
        // An 8-colour terminal of 64 pairs lacks white on white: the text shows as a blank,
        // the bright text as dark grey.
        const bool missing = !k.sixteen && (fg & 7) == 7 && bg == 7;
        const int want_fg = k.sixteen ? Ansi(fg) : missing ? 0 : Ansi(fg & 7);
        const bool want_bold = !k.sixteen && fg >= 8;
        EXPECT_EQ(cell.glyph, missing && fg == 7 ? U' ' : U'▄') << k.term << " colour " << fg;
        EXPECT_EQ(cell.fg, want_fg) << k.term << " colour " << fg << " on " << bg;
        EXPECT_EQ(cell.bg, Ansi(bg)) << k.term << " colour " << fg << " on " << bg;
        EXPECT_EQ(cell.bold, want_bold) << k.term << " colour " << fg << " on " << bg;
      }
    }
  }
}

// The terminal's own blink attribute is not relied on: the cell is drawn and blanked on the text
// mode's cadence, about 229 ms each.
TEST(TerminalBackend, BlinksInSoftwareOnTheTextModesCadence) {
  SKIP_WITHOUT_TMUX();
  ProbePane pane("tmux-256color");
  ASSERT_TRUE(pane.WaitForLog("ready"));
  std::vector<Clock::time_point> changes;
  std::optional<bool> last;
  const auto end = Clock::now() + 2000ms;
  while (Clock::now() < end && changes.size() < 5) {
    const auto screen = pane.AttributedScreen();
    if (screen.size() < 19 || screen[18].empty()) continue;
    const Shown cell = screen[18][0];
    EXPECT_EQ(cell.bg, Ansi(1));
    const bool shown = cell.glyph == U'█';
    if (shown) {
      EXPECT_EQ(cell.fg, Ansi(12));
    } else {
      EXPECT_EQ(cell.glyph, U' ');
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

TEST(TerminalBackend, KeysArriveAsTheirCodes) {
  SKIP_WITHOUT_TMUX();
  struct Case {
    const char* keys;  // as send-keys takes them; "=" before text sends it literally
    const char* want;
  };
  const std::vector<Case> common_keys = {
      {"Up", "key s 72"},    {"Down", "key s 80"},   {"Left", "key s 75"},
      {"Right", "key s 77"}, {"Escape", "key c 27"}, {"F1", "key s 59"},
      {"F2", "key s 60"},    {"F10", "key s 68"},    {"F11", "key s 133"},
      {"F12", "key s 134"},  {"Enter", "key c 13"},  {"Tab", "key c 9"},
      {"BSpace", "key c 8"}, {"BTab", "key s 15"},   {"Home", "key s 71"},
      {"End", "key s 79"},   {"PPage", "key s 73"},  {"NPage", "key s 81"},
      {"IC", "key s 82"},    {"DC", "key s 83"},     {"S-Up", "key s 72"},
      {"C-a", "key c 1"},    {"=x", "key c 120"},    {"=ä", "key c 132"},
      {"=Ö", "key c 153"},   {"=ü", "key c 129"},    {"=Ä", "key c 142"},
      {"=ö", "key c 148"},   {"=Ü", "key c 154"},    {"=ß", "key c 225"},
      {"=½", "key c 171"},   {"=€", nullptr},  // outside the code page: no key
  };
  // The keypad, which every terminal here but the console's switches to its application mode:
  // then its keys come as SS3 sequences that few terminfo entries describe. Its digits are the
  // digits, its arrows the arrows; an Esc typed alone stays Esc, even when an O follows later.
  const std::vector<Case> keypad = {
      {"KP0", "key c 48"},         {"KP1", "key c 49"},         {"KP2", "key c 50"},
      {"KP3", "key c 51"},         {"KP4", "key c 52"},         {"KP5", "key c 53"},
      {"KP6", "key c 54"},         {"KP7", "key c 55"},         {"KP8", "key c 56"},
      {"KP9", "key c 57"},         {"KPEnter", "key c 13"},     {"KP/", "key c 47"},
      {"KP*", "key c 42"},         {"KP-", "key c 45"},         {"KP+", "key c 43"},
      {"KP.", "key c 46"},         {"-H 1b 4f 58", "key c 61"},  // = on keypads that have one
      {"-H 1b 4f 41", "key s 72"}, {"-H 1b 4f 42", "key s 80"}, {"-H 1b 4f 43", "key s 77"},
      {"-H 1b 4f 44", "key s 75"}, {"Up", "key s 72"},          {"Left", "key s 75"},
      {"Escape", "key c 27"},      {"=O", "key c 79"},          {"=x", "key c 120"},
  };
  for (const char* term : {"tmux-256color", "tmux", "screen", "screen-256color", "xterm-256color",
                           "xterm", "rxvt-unicode-256color", "linux"}) {
    std::vector<Case> cases = keypad;
    if (std::string(term) == "tmux-256color") {
      cases.insert(cases.begin(), common_keys.begin(), common_keys.end());
    }
    if (std::string(term) == "linux") {
      // The console's keypad stays in its numeric mode, where tmux's Enter on it is a line feed
      // (the console's own is a carriage return).
      std::erase_if(cases, [](const Case& k) { return std::string(k.keys) == "KPEnter"; });
    }
    ProbePane pane(term);
    ASSERT_TRUE(pane.WaitForLog("ready")) << term;
    for (const Case& k : cases) {
      const std::string keys = k.keys;
      const auto sent = Clock::now();
      if (keys[0] == '=') {
        pane.Text(keys.substr(1));
      } else {
        pane.Keys(keys);
      }
      if (!k.want) continue;
      const auto key = pane.NextKey();
      ASSERT_TRUE(key) << term << ": nothing for " << keys;
      EXPECT_EQ(*key, k.want) << term << ": " << keys;
      if (keys == "Escape") {
        // Esc alone is told from the start of a sequence within a moment.
        EXPECT_LT(Clock::now() - sent, 400ms) << term;
      }
    }
    EXPECT_FALSE(pane.NextKey(200ms)) << term << ": a key too many";
  }
}

TEST(TerminalBackend, TonesTakeTheirTime) {
  SKIP_WITHOUT_TMUX();
  ProbePane pane("tmux-256color");
  ASSERT_TRUE(pane.WaitForLog("ready"));
  pane.Text("t");
  ASSERT_TRUE(Poll([&] {
    for (const auto& l : pane.Log()) {
      if (l.rfind("tones ", 0) == 0) return true;
    }
    return false;
  }));
  for (const auto& l : pane.Log()) {
    if (l.rfind("tones ", 0) != 0) continue;
    EXPECT_NEAR(std::stod(l.substr(6)), 5 * 2 / 18.2 * 1000, 5);  // five tones of two ticks
  }
}

// Only what changed goes out: a move of the figure is a few bytes, not a repaint.
TEST(TerminalBackend, AMoveWritesAFewBytes) {
  SKIP_WITHOUT_TMUX();
  ProbePane pane("tmux-256color");
  ASSERT_TRUE(pane.WaitForLog("ready"));
  const auto out = pane.dir() / "out";
  std::uintmax_t fewest = ~std::uintmax_t{0};
  // The fewest of a few moves, so that a blink change falling into one does not count.
  for (int i = 0; i < 5; ++i) {
    std::ofstream(out).close();
    pane.Tmux("pipe-pane -t probe " + Quote("cat >>" + out.string()));
    std::this_thread::sleep_for(30ms);
    pane.Keys("Right");
    ASSERT_EQ(pane.NextKey(), "key s 77");
    std::uintmax_t size = 0;
    // Done once nothing more comes for a moment.
    Poll([&] {
      const auto now = std::filesystem::file_size(out);
      const bool still = now > 0 && now == size;
      size = now;
      return still;
    });
    pane.Tmux("pipe-pane -t probe");
    fewest = std::min(fewest, size);
  }
  EXPECT_GT(fewest, 0u);
  EXPECT_LE(fewest, 64u);
}

// Every way out leaves the terminal as the shell had it: the same tty modes, the normal screen,
// the cursor shown, the keypad and the cursor keys in their normal modes, plain attributes.
TEST(TerminalBackend, EveryWayOutRestoresTheTerminal) {
  SKIP_WITHOUT_TMUX();
  struct Case {
    const char* what;
    std::function<void(ProbePane&)> act;
    int status;
    const char* message;  // left on the shell's screen
  };
  const Case cases[] = {
      {"end", [](ProbePane& p) { p.Text("q"); }, 0, nullptr},
      {"run-time error",
       [](ProbePane& p) {
         p.Text("e");
         ASSERT_TRUE(Poll([&] { return p.ScreenShows("Press a key to end."); }));
         EXPECT_TRUE(p.ScreenShows("Probe error"));
         p.Text("x");
       },
       1, "Probe error"},
      {"hand-over to the next program",
       [](ProbePane& p) {
         p.Text("n");
         ASSERT_TRUE(p.WaitForLog("ready", 2));
         EXPECT_EQ(p.Count("start sane"), 2) << "the next program found the terminal in raw mode";
         p.Text("q");
       },
       0, nullptr},
      {"SIGINT", [](ProbePane& p) { p.Keys("C-c"); }, 128 + SIGINT, nullptr},
      {"SIGTERM", [](ProbePane& p) { ::kill(p.ProbePid(), SIGTERM); }, 128 + SIGTERM, nullptr},
      {"SIGHUP", [](ProbePane& p) { ::kill(p.ProbePid(), SIGHUP); }, 128 + SIGHUP, nullptr},
      // A bug's faults: the program still dies of them, as the shell reports.
      {"SIGSEGV", [](ProbePane& p) { p.Text("S"); }, 128 + SIGSEGV, nullptr},
      {"SIGBUS", [](ProbePane& p) { p.Text("B"); }, 128 + SIGBUS, nullptr},
      {"SIGFPE", [](ProbePane& p) { p.Text("F"); }, 128 + SIGFPE, nullptr},
      {"SIGILL", [](ProbePane& p) { p.Text("I"); }, 128 + SIGILL, nullptr},
      {"hand-over to a file that is no program",
       [](ProbePane& p) {
         std::ofstream(p.dir() / "OTHER.TRF") << "not a program\n";
         std::filesystem::permissions(p.dir() / "OTHER.TRF", std::filesystem::perms::owner_all);
         p.Text("o");
       },
       1, "Cannot start OTHER.TRF"},
      // Not even root may run a file without any execute permission.
      {"hand-over to a program file that may not be run",
       [](ProbePane& p) {
         std::filesystem::copy_file(PROBE, p.dir() / "OTHER.TRF");
         std::filesystem::permissions(
             p.dir() / "OTHER.TRF",
             std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
         p.Text("o");
       },
       1, "Cannot start OTHER.TRF"},
  };
  for (const Case& k : cases) {
    ProbePane pane("tmux-256color");
    ASSERT_TRUE(pane.WaitForLog("ready")) << k.what;
    ASSERT_GT(pane.ProbePid(), 0);
    EXPECT_EQ(pane.Tmux("display -p -t probe '#{alternate_on}'"), "1\n") << k.what;
    k.act(pane);
    const auto status = pane.Status();
    ASSERT_TRUE(status) << k.what << ": the probe did not end";
    EXPECT_EQ(*status, k.status) << k.what;
    EXPECT_EQ(pane.ModesAfter(), pane.ModesBefore()) << k.what << ": tty modes";
    EXPECT_EQ(pane.Tmux("display -p -t probe "
                        "'#{alternate_on} #{cursor_flag} #{keypad_cursor_flag} #{keypad_flag}'"),
              "0 1 0 0\n")
        << k.what << ": normal screen, cursor shown, normal cursor keys and keypad";
    bool plain = false;
    for (const auto& row : pane.AttributedScreen()) {
      std::u32string text;
      bool attributes = false;
      for (const auto& cell : row) {
        text.push_back(cell.glyph);
        attributes = attributes || cell.fg != -1 || cell.bg != -1 || cell.bold;
      }
      if (text.rfind(U"restored", 0) == 0) plain = !attributes;
    }
    EXPECT_TRUE(plain) << k.what << ": the shell's text after the end is not plain";
    if (k.message) {
      EXPECT_TRUE(pane.ScreenShows(k.message)) << k.what;
    }
  }
}

// A hand-over keeps the terminal in its program mode: the shell's screen does not show between
// the two programs, nor the cursor, and the terminal is put back once, when the last one ends.
TEST(TerminalBackend, HandsOverWithoutShowingTheShell) {
  SKIP_WITHOUT_TMUX();
  ProbePane pane("tmux-256color");
  ASSERT_TRUE(pane.WaitForLog("ready"));
  const auto out = pane.dir() / "out";
  pane.Tmux("pipe-pane -t probe " + Quote("cat >>" + out.string()));
  std::this_thread::sleep_for(30ms);
  pane.Text("n");
  ASSERT_TRUE(pane.WaitForLog("ready", 2));
  EXPECT_EQ(pane.Tmux("display -p -t probe '#{alternate_on} #{cursor_flag}'"), "1 0\n");
  pane.Text("q");
  EXPECT_EQ(pane.Status(), 0);
  pane.Tmux("pipe-pane -t probe");
  const std::string bytes = ReadFile(out);
  auto count = [&](const std::string& what) {
    int n = 0;
    for (auto at = bytes.find(what); at != std::string::npos; at = bytes.find(what, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("\x1b[?1049l"), 1) << "the normal screen came back more than once";
  EXPECT_EQ(count("\x1b[?25h"), 1) << "the cursor was shown more than once";
  EXPECT_GT(bytes.rfind("\x1b[?1049l"), bytes.rfind("\x1b[?1049h"));
}

// Most terminals open at 80x24: the probe asks for more and goes on once it has it, whenever the
// size changes.
TEST(TerminalBackend, AsksForASizeOf80x25AndRepaintsWhenItHasIt) {
  SKIP_WITHOUT_TMUX();
  PaneOptions short_window;
  short_window.rows = 24;
  ProbePane pane("tmux-256color", short_window);
  ASSERT_TRUE(Poll([&] { return pane.ScreenShows("80 x 25 needed, 80 x 24 now."); }));
  pane.Text("x");  // the player can't see the screen: the key goes nowhere
  std::this_thread::sleep_for(100ms);
  pane.Tmux("resize-window -t probe -x 80 -y 25");
  ASSERT_TRUE(pane.WaitForLog("ready"));
  const auto full = pane.Screen();
  ASSERT_GE(full.size(), 25u);
  EXPECT_EQ(Decode(full[1]).substr(0, 4), U" !\"#");
  EXPECT_EQ(pane.Count("key c 120"), 0);

  pane.Tmux("resize-window -t probe -x 79 -y 25");
  ASSERT_TRUE(Poll([&] { return pane.ScreenShows("80 x 25 needed, 79 x 25 now."); }));
  pane.Tmux("resize-window -t probe -x 100 -y 30");
  ASSERT_TRUE(Poll([&] {
    const auto screen = pane.Screen();
    return screen.size() >= 25 && Decode(screen[1]).substr(0, 4) == U" !\"#";
  }));
  const auto again = pane.Screen();
  for (int r = 0; r < 25; ++r) {
    // All but the blinking cell, which may be in the other phase now.
    const int from = r == 18 ? 1 : 0;
    EXPECT_EQ(Decode(again[r]).substr(from, 80 - from), Decode(full[r]).substr(from, 80 - from))
        << "row " << r + 1;
  }
  pane.Text("q");
  EXPECT_EQ(pane.Status(), 0);
}

// What it cannot show it does not try to: it says why and ends, the terminal untouched.
TEST(TerminalBackend, SaysWhyItCannotStart) {
  const Result piped = ::Run(std::string(PROBE) + " </dev/null 2>&1");
  EXPECT_EQ(piped.status, 1);
  EXPECT_NE(piped.out.find("needs a terminal"), std::string::npos) << piped.out;

  SKIP_WITHOUT_TMUX();
  struct Case {
    const char* term;
    const char* locale;
    const char* terminfo;  // an entry of its own, compiled for the probe
    std::vector<std::string> reasons;
  };
  constexpr const char* kCursorless = "can't put the cursor where it is wanted";
  constexpr const char* kUtf8Hint = "export LANG=C.UTF-8";
  const Case cases[] = {
      {"tmux-256color",
       "LC_ALL=C",
       "",
       {"needs a UTF-8 locale, but this one uses ANSI_X3.4-1968", kUtf8Hint}},
      // A locale that isn't installed falls back on C: the one asked for is named, by the
      // variable that asked for it.
      {"tmux-256color",
       "LANG=xx_YY.UTF-8",
       "",
       {"the locale asked for (LANG=xx_YY.UTF-8) isn't installed on this system", kUtf8Hint}},
      {"tmux-256color",
       "LANG=C.UTF-8 LC_ALL=xx_YY.UTF-8",
       "",
       {"the locale asked for (LC_ALL=xx_YY.UTF-8) isn't installed on this system", kUtf8Hint}},
      {"kestro-nowhere", "LC_ALL=C.UTF-8", "", {"is not one the terminfo database knows"}},
      // An editor's shell buffer, a pipe-like terminal.
      {"dumb", "LC_ALL=C.UTF-8", "", {kCursorless}},
      {"kestro-printer",
       "LC_ALL=C.UTF-8",
       "kestro-printer|a printing terminal,\n\thc, cols#132, cr=\\r,\n",
       {kCursorless}},
      {"kestro-glass",
       "LC_ALL=C.UTF-8",
       "kestro-glass|a screen without cursor addressing,\n\tcols#80, lines#25, clear=\\E[H\\E[2J, "
       "home=\\E[H, cud1=\\n, cuf1=\\E[C, smcup=\\E[?1049h, rmcup=\\E[?1049l,\n",
       {kCursorless}},
  };
  for (const Case& k : cases) {
    PaneOptions options;
    options.locale = k.locale;
    options.terminfo = k.terminfo;
    ProbePane pane(k.term, options);
    SCOPED_TRACE(std::string(k.term) + ", " + k.locale);
    EXPECT_EQ(pane.Status(), 1);
    const std::string shown = pane.ScreenText();
    for (const std::string& reason : k.reasons) {
      EXPECT_NE(shown.find(reason), std::string::npos) << "not shown: " << reason << "\n" << shown;
    }
    EXPECT_EQ(pane.Count("ready"), 0) << k.term;
    EXPECT_EQ(pane.ModesAfter(), pane.ModesBefore()) << k.term;
    EXPECT_EQ(pane.Tmux("display -p -t probe '#{alternate_on} #{cursor_flag}'"), "0 1\n") << k.term;
  }
}

}  // namespace
