#include "common/backends/terminal.hpp"

#include <SDL.h>
#include <fcntl.h>
#include <langinfo.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <climits>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "common/backends/real_time.hpp"
#include "common/backends/shown_cells.hpp"
#include "common/backends/sound.hpp"
#include "common/console.hpp"
#include "common/cp437.hpp"

#define NCURSES_NOMACROS
#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <term.h>

namespace common {
namespace {

using SteadyClock = std::chrono::steady_clock;

// ---- what a signal handler may do: write a reset prepared beforehand, put the tty modes back,
// and let the signal end the process as it would have ----

// The player's and the system's requests to end, and a bug's faults.
constexpr int kSignals[] = {SIGINT,  SIGTERM, SIGHUP, SIGQUIT, SIGABRT,
                            SIGSEGV, SIGBUS,  SIGFPE, SIGILL};
constexpr std::size_t kSignalCount = std::size(kSignals);
struct sigaction g_before[kSignalCount];
bool g_handled[kSignalCount];
char g_reset[512];
volatile std::size_t g_reset_length = 0;
termios g_tty_modes;
volatile sig_atomic_t g_restore = 0;

void WriteReset() {
  const ssize_t written = ::write(STDOUT_FILENO, g_reset, g_reset_length);
  (void)written;
}

extern "C" void RestoreAndReraise(int sig) {
  if (g_restore) {
    WriteReset();
    ::tcsetattr(STDIN_FILENO, TCSANOW, &g_tty_modes);
    g_restore = 0;
  }
  for (std::size_t i = 0; i < kSignalCount; ++i) {
    if (kSignals[i] == sig) ::sigaction(sig, &g_before[i], nullptr);
  }
  // Blocked while this handler runs: it arrives, with the old disposition, when it returns, and a
  // fault ends the process there before its instruction could run again.
  ::raise(sig);
}

void BlockSignals(bool block) {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : kSignals) sigaddset(&set, sig);
  ::sigprocmask(block ? SIG_BLOCK : SIG_UNBLOCK, &set, nullptr);
}

const char* Capability(const char* name) {
  const char* s = tigetstr(name);
  return s == reinterpret_cast<const char*>(-1) ? nullptr : s;
}

// The sequences endwin would send, for a handler to write: plain attributes and colours, the
// cursor shown at the bottom line, the keypad back in its normal mode, the normal screen.
void PrepareReset() {
  std::string reset;
  for (const char* cap : {"sgr0", "op"}) {
    if (const char* s = Capability(cap)) reset += s;
  }
  if (const char* cup = Capability("cup")) {
    if (const char* s = tiparm(cup, std::max(0, LINES - 1), 0)) reset += s;
  }
  // After leaving the alternate screen, which may bring back the modes saved on entering it.
  for (const char* cap : {"rmcup", "cnorm", "rmkx"}) {
    if (const char* s = Capability(cap)) reset += s;
  }
  BlockSignals(true);
  const std::size_t n = std::min(reset.size(), sizeof g_reset);
  std::memcpy(g_reset, reset.data(), n);
  g_reset_length = n;
  BlockSignals(false);
}

void InstallSignalHandlers() {
  struct sigaction action {};
  action.sa_handler = RestoreAndReraise;
  sigemptyset(&action.sa_mask);
  for (int sig : kSignals) sigaddset(&action.sa_mask, sig);
  for (std::size_t i = 0; i < kSignalCount; ++i) {
    // A signal the player's shell ignores (nohup) stays ignored.
    g_handled[i] = g_before[i].sa_handler != SIG_IGN;
    if (g_handled[i]) ::sigaction(kSignals[i], &action, nullptr);
  }
  g_restore = 1;
}

void RemoveSignalHandlers() {
  g_restore = 0;
  for (std::size_t i = 0; i < kSignalCount; ++i) {
    if (g_handled[i]) ::sigaction(kSignals[i], &g_before[i], nullptr);
    g_handled[i] = false;
  }
}

// ---- keys ----

constexpr KeyEvent Scan(std::uint8_t s) {
  return KeyEvent::Scan(s);
}
constexpr KeyEvent Char(std::uint8_t c) {
  return KeyEvent::Char(c);
}

std::optional<KeyEvent> NamedKey(int code) {
  switch (code) {
    case KEY_UP:
    case KEY_SR:  // with Shift, as on the PC
      return Scan(72);
    case KEY_DOWN:
    case KEY_SF:
      return Scan(80);
    case KEY_LEFT:
    case KEY_SLEFT:
      return Scan(75);
    case KEY_RIGHT:
    case KEY_SRIGHT:
      return Scan(77);
    case KEY_HOME:
      return Scan(71);
    case KEY_END:
      return Scan(79);
    case KEY_PPAGE:
      return Scan(73);
    case KEY_NPAGE:
      return Scan(81);
    case KEY_IC:
      return Scan(82);
    case KEY_DC:
      return Scan(83);
    case KEY_BTAB:
      return Scan(15);
    case KEY_BACKSPACE:
      return Char(8);
    case KEY_ENTER:
      return Char(13);
    // terminfo's keypad: A1 up A3 / left B2 right / C1 down C3, the PC's keypad without Num Lock.
    case KEY_A1:
      return Scan(71);
    case KEY_A3:
      return Scan(73);
    case KEY_B2:
      return Scan(76);
    case KEY_C1:
      return Scan(79);
    case KEY_C3:
      return Scan(81);
    default:
      break;
  }
  if (code >= KEY_F(1) && code <= KEY_F(10)) return Scan(kScanF1 + (code - KEY_F(1)));
  if (code == KEY_F(11)) return Scan(133);
  if (code == KEY_F(12)) return Scan(134);
  return std::nullopt;
}

// The keypad in its application mode, which smkx turns on: whatever the terminfo entry says
// (most describe only some of these, tmux's and screen's none), these are its keys.
struct KeypadKey {
  const char* sequence;
  KeyEvent key;
};
constexpr KeypadKey kKeypadKeys[] = {
    {"\033Op", Char('0')}, {"\033Oq", Char('1')}, {"\033Or", Char('2')}, {"\033Os", Char('3')},
    {"\033Ot", Char('4')}, {"\033Ou", Char('5')}, {"\033Ov", Char('6')}, {"\033Ow", Char('7')},
    {"\033Ox", Char('8')}, {"\033Oy", Char('9')}, {"\033OM", Char(13)},  {"\033Oj", Char('*')},
    {"\033Ok", Char('+')}, {"\033Om", Char('-')}, {"\033On", Char('.')}, {"\033Oo", Char('/')},
    {"\033OX", Char('=')}, {"\033OA", Scan(72)},  {"\033OB", Scan(80)},  {"\033OC", Scan(77)},
    {"\033OD", Scan(75)},
};
constexpr int kKeypadKeyCount = static_cast<int>(std::size(kKeypadKeys));

// ---- colours ----

enum class Colours { kNone, kEight, kSixteen };

// Text-mode colour numbers to curses': the two orders of red, green and blue differ.
constexpr short kCursesColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// Pair 0 is the terminal's own colours, which need not be the text mode's white on black, so
// every pair is set up: 1 + fg * 8 + bg.
short PairOf(int fg, int bg) {
  return static_cast<short>(1 + fg * 8 + bg);
}

// Whether curses can draw the screen on this kind of terminal at all. A window that is too small
// is another matter: the player can make it larger.
void CheckTerminalType() {
  const char* term = std::getenv("TERM");
  const std::string named = std::string("This terminal (TERM=") + (term ? term : "") + ")";
  int found = 0;  // 1 for a printing terminal's entry, which setupterm refuses
  bool addressable = false;
  if (setupterm(nullptr, STDOUT_FILENO, &found) == OK) {
    addressable = Capability("cup") != nullptr;
    del_curterm(cur_term);
  } else if (found != 1) {
    throw std::runtime_error(named + " is not one the terminfo database knows.");
  }
  if (!addressable) {
    throw std::runtime_error(named +
                             " can't put the cursor where it is wanted, which the screen needs.\n"
                             "Run the program in a terminal window or on the console.");
  }
}

// The locale variable that decides the character type, as "NAME=value", by the precedence of
// LC_ALL, LC_CTYPE and LANG; nullopt when none is set.
std::optional<std::string> CharacterTypeAskedFor() {
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(name);
    if (value && *value) return std::string(name) + "=" + value;
  }
  return std::nullopt;
}

// The environment's locale, which must give the screen UTF-8. Only the character type matters
// here: a locale missing for another category (messages, say) is no reason to stop.
void TakeUtf8Locale() {
  const bool set = std::setlocale(LC_ALL, "") != nullptr || std::setlocale(LC_CTYPE, "") != nullptr;
  const std::string needs =
      "This program draws its screen with Unicode characters and needs a UTF-8 locale, but ";
  const std::string hint = ".\nChoose one, for example: export LANG=C.UTF-8";
  const auto asked = CharacterTypeAskedFor();
  if (!set && asked) {
    throw std::runtime_error(needs + "the locale asked for (" + *asked +
                             ") isn't installed on this system" + hint);
  }
  const char* codeset = nl_langinfo(CODESET);
  if (std::strcmp(codeset, "UTF-8") != 0) {
    throw std::runtime_error(needs + "this one uses " + codeset + hint);
  }
}

}  // namespace

struct TerminalBackend::State {
  SCREEN* screen = nullptr;
  bool active = false;
  bool handed_over = false;  // the screen left as it is for the next program
  Colours colours = Colours::kNone;
  int keypad_codes = 0;  // the first of the codes that kKeypadKeys are read as
  ShownCells cells{};
  bool have_cells = false;
  bool any_blink = false;
  bool drawn_shown = true;  // the blink phase on the terminal
  bool too_small = false;
  std::string box_text;    // a run-time error on show
  std::string last_error;  // repeated on the shell once the terminal is back
  int saved_stderr = -1;
  Sound sound;

  void Setup();
  cchar_t Glyph(std::uint8_t ch, int fg, int bg, bool shown) const;
  // The blink phase comes from the console's clock, as the program's time does.
  static bool Shown() { return BlinkShown(LocalMicrosSinceMidnight()); }
  void Draw(bool shown);
  void DrawBox();
  void ShowSizeRequest();
  void OnResize();
  std::optional<KeyEvent> MapKey(int result, wint_t ch) const;
  std::optional<KeyEvent> ReadKey(std::optional<SteadyClock::time_point> deadline);
  void WaitUntil(SteadyClock::time_point deadline);
  void RestoreStderr();
};

void TerminalBackend::State::Setup() {
  if (!std::getenv("ESCDELAY")) set_escdelay(25);  // Esc answers at once
  cbreak();
  noecho();
  nonl();  // Enter reads as 13
  keypad(stdscr, TRUE);
  intrflush(stdscr, FALSE);
  leaveok(stdscr, TRUE);
  curs_set(0);
  if (has_colors()) {
    start_color();
    // With only 64 pairs (pair 0 fixed), the last, white on white, is missing: see Glyph.
    if (COLORS >= 16 && COLOR_PAIRS > PairOf(15, 7)) {
      colours = Colours::kSixteen;
    } else if (COLOR_PAIRS >= PairOf(7, 7)) {
      colours = Colours::kEight;
    }
    const int foregrounds = colours == Colours::kSixteen ? 16 : 8;
    if (colours != Colours::kNone) {
      for (int fg = 0; fg < foregrounds; ++fg) {
        for (int bg = 0; bg < 8; ++bg) {
          const short pair = PairOf(fg, bg);
          if (pair >= COLOR_PAIRS) continue;
          init_pair(pair, static_cast<short>(kCursesColour[fg & 7] + (fg & 8)), kCursesColour[bg]);
        }
      }
    }
  }
  // Codes of their own, past those that the terminfo entry gave its keys; a sequence that the
  // entry names too is read as the table says.
  auto taken = [](int from) {
    for (int code = from; code < from + kKeypadKeyCount; ++code) {
      if (has_key(code)) return true;
    }
    return false;
  };
  keypad_codes = KEY_MAX + 1;
  while (taken(keypad_codes)) ++keypad_codes;
  for (int i = 0; i < kKeypadKeyCount; ++i) define_key(kKeypadKeys[i].sequence, keypad_codes + i);
  wbkgdset(stdscr, ' ');
  werase(stdscr);
  int height = 0, width = 0;
  getmaxyx(stdscr, height, width);
  too_small = height < kRows || width < kColumns;
  if (too_small) ShowSizeRequest();
}

cchar_t TerminalBackend::State::Glyph(std::uint8_t ch, int fg, int bg, bool shown) const {
  const int colour = fg & 15;
  attr_t attr = A_NORMAL;
  short pair = 0;
  bool blank = ch == 0 || (fg >= 16 && !shown);
  switch (colours) {
    case Colours::kSixteen:
      pair = PairOf(colour, bg);
      break;
    case Colours::kEight:
      pair = PairOf(colour & 7, bg);
      if (colour >= 8) attr |= A_BOLD;
      if (pair >= COLOR_PAIRS) {
        // White on white: a blank is a blank in any pair of that background; bright white
        // text falls back to black, which bold shows as dark grey.
        pair = PairOf(0, bg);
        blank = blank || colour < 8;
      }
      break;
    case Colours::kNone:
      if (colour >= 8) attr |= A_BOLD;
      if (bg != 0) attr |= A_REVERSE;
      blank = blank || colour == bg;  // the invisible markers stay invisible
      break;
  }
  const wchar_t text[2] = {blank ? L' ' : static_cast<wchar_t>(Cp437ToUnicode(ch)), L'\0'};
  cchar_t cell{};
  setcchar(&cell, text, attr, pair, nullptr);
  return cell;
}

void TerminalBackend::State::Draw(bool shown) {
  if (too_small) return;
  std::array<cchar_t, kColumns> row;
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kColumns; ++c) {
      const Cell& cell = cells[r * kColumns + c];
      row[c] = Glyph(cell.ch, cell.fg, cell.bg, shown);
    }
    mvwadd_wchnstr(stdscr, r, 0, row.data(), kColumns);
  }
  drawn_shown = shown;
  if (!box_text.empty()) DrawBox();
  wnoutrefresh(stdscr);
  doupdate();
}

void TerminalBackend::State::DrawBox() {
  const std::string note = "Press a key to end.";
  const std::string text = box_text.substr(0, kColumns - 6);
  const int inner = static_cast<int>(std::max(text.size(), note.size())) + 2;
  const int top = kRows / 2 - 2;
  const int left = (kColumns - inner - 2) / 2;
  auto put = [&](int row, int column, std::uint8_t ch) {
    const cchar_t cell = Glyph(ch, 15, 4, true);
    mvwadd_wchnstr(stdscr, row, column, &cell, 1);
  };
  auto line = [&](int row, std::uint8_t edge_left, std::uint8_t fill, std::uint8_t edge_right,
                  const std::string& words) {
    put(row, left, edge_left);
    for (int i = 0; i < inner; ++i) {
      const std::size_t at = static_cast<std::size_t>(i - 1);
      put(row, left + 1 + i, i >= 1 && at < words.size() ? words[at] : fill);
    }
    put(row, left + inner + 1, edge_right);
  };
  line(top, 0xDA, 0xC4, 0xBF, "");
  line(top + 1, 0xB3, ' ', 0xB3, text);
  line(top + 2, 0xB3, ' ', 0xB3, note);
  line(top + 3, 0xC0, 0xC4, 0xD9, "");
}

void TerminalBackend::State::ShowSizeRequest() {
  int height = 0, width = 0;
  getmaxyx(stdscr, height, width);
  const std::string request[] = {
      "Please make the terminal larger:",
      std::to_string(kColumns) + " x " + std::to_string(kRows) + " needed, " +
          std::to_string(width) + " x " + std::to_string(height) + " now.",
  };
  werase(stdscr);
  const int top = std::max(0, height / 2 - 1);
  for (int i = 0; i < 2 && top + i < height; ++i) {
    const int length = static_cast<int>(request[i].size());
    const int left = std::max(0, (width - length) / 2);
    mvwaddnstr(stdscr, top + i, left, request[i].c_str(), std::max(0, width - left));
  }
  wnoutrefresh(stdscr);
  doupdate();
}

void TerminalBackend::State::OnResize() {
  int height = 0, width = 0;
  getmaxyx(stdscr, height, width);
  too_small = height < kRows || width < kColumns;
  PrepareReset();
  if (too_small) {
    ShowSizeRequest();
    return;
  }
  werase(stdscr);
  clearok(curscr, TRUE);
  Draw(Shown());
}

std::optional<KeyEvent> TerminalBackend::State::MapKey(int result, wint_t ch) const {
  if (result == KEY_CODE_YES) {
    const int code = static_cast<int>(ch);
    if (code >= keypad_codes && code < keypad_codes + kKeypadKeyCount) {
      return kKeypadKeys[code - keypad_codes].key;
    }
    return NamedKey(code);
  }
  if (ch == 127 || ch == 8) return KeyEvent::Char(8);  // the terminal's Backspace is often DEL
  if (ch == 0) return std::nullopt;
  if (ch < 128) return KeyEvent::Char(static_cast<std::uint8_t>(ch));
  if (auto byte = UnicodeToCp437(static_cast<char32_t>(ch))) return KeyEvent::Char(*byte);
  return std::nullopt;
}

std::optional<KeyEvent> TerminalBackend::State::ReadKey(
    std::optional<SteadyClock::time_point> deadline) {
  for (;;) {
    const std::int64_t now = LocalMicrosSinceMidnight();
    if (!too_small && any_blink && BlinkShown(now) != drawn_shown) Draw(BlinkShown(now));
    int timeout = -1;
    if (!too_small) {
      std::int64_t wait = INT64_MAX;
      if (deadline) {
        const auto left = *deadline - SteadyClock::now();
        wait = std::max<std::int64_t>(
            0, std::chrono::duration_cast<std::chrono::microseconds>(left).count());
      }
      if (any_blink) wait = std::min(wait, NextBlinkChange(now) - now);
      if (wait != INT64_MAX)
        timeout = static_cast<int>(std::min<std::int64_t>((wait + 999) / 1000, INT_MAX));
    }
    wtimeout(stdscr, timeout);
    wint_t ch = 0;
    const int result = wget_wch(stdscr, &ch);
    if (result == ERR) {
      if (!too_small && deadline && SteadyClock::now() >= *deadline) return std::nullopt;
      continue;
    }
    if (result == KEY_CODE_YES && ch == KEY_RESIZE) {
      OnResize();
      continue;
    }
    if (too_small) continue;  // the player can't see what the keys would do
    if (auto key = MapKey(result, ch)) return key;
  }
}

void TerminalBackend::State::WaitUntil(SteadyClock::time_point deadline) {
  for (;;) {
    const auto now = SteadyClock::now();
    if (now >= deadline) return;
    auto wait = deadline - now;
    if (any_blink && !too_small) {
      const std::int64_t local = LocalMicrosSinceMidnight();
      wait = std::min<SteadyClock::duration>(
          wait, std::chrono::microseconds(NextBlinkChange(local) - local));
    }
    std::this_thread::sleep_for(wait);
    if (any_blink && !too_small && Shown() != drawn_shown) Draw(Shown());
  }
}

TerminalBackend::TerminalBackend() : state_(std::make_unique<State>()) {
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
    throw std::runtime_error("This program needs a terminal to run in.");
  }
  TakeUtf8Locale();
  // The audio library must leave the signals to this backend.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  ::tcgetattr(STDIN_FILENO, &g_tty_modes);
  for (std::size_t i = 0; i < kSignalCount; ++i) ::sigaction(kSignals[i], nullptr, &g_before[i]);
  CheckTerminalType();
  state_->screen = newterm(nullptr, stdout, stdin);
  if (!state_->screen) {
    const char* term = std::getenv("TERM");
    throw std::runtime_error(std::string("This terminal (TERM=") + (term ? term : "") +
                             ") is not one the terminfo database knows.");
  }
  set_term(state_->screen);
  state_->active = true;
  // Libraries (the audio ones above all) chatter on standard error, which would scribble over
  // the screen: it goes nowhere while the screen is up.
  if (::isatty(STDERR_FILENO)) {
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null >= 0) {
      state_->saved_stderr = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
      ::dup2(null, STDERR_FILENO);
      ::close(null);
    }
  }
  PrepareReset();
  InstallSignalHandlers();
  state_->Setup();
}

TerminalBackend::~TerminalBackend() {
  Shutdown();
}

void TerminalBackend::Present(const CharacterScreen& screen) {
  State& s = *state_;
  bool changed = TakeCells(screen, s.cells, s.any_blink) || !s.have_cells;
  s.have_cells = true;
  if (changed) s.Draw(State::Shown());
}

std::optional<KeyEvent> TerminalBackend::PollKey(bool may_idle) {
  auto deadline = SteadyClock::now();
  if (may_idle) {
    state_->sound.Rest();
    const std::int64_t now = LocalMicrosSinceMidnight();
    deadline += std::chrono::microseconds(NextClockStep(now) - now);
  }
  return state_->ReadKey(deadline);
}

KeyEvent TerminalBackend::WaitKey() {
  state_->sound.Rest();
  for (;;) {
    if (auto key = state_->ReadKey(std::nullopt)) return *key;
  }
}

void TerminalBackend::DropPendingKeys() {
  flushinp();
}

void TerminalBackend::Tone(double hz, double ticks) {
  state_->WaitUntil(state_->sound.Start(hz, ticks / kTicksPerSecond));
  state_->sound.Waited();
}

void TerminalBackend::Beep() {
  state_->WaitUntil(state_->sound.Start(900, 0.5));
  state_->sound.Waited();
}

void TerminalBackend::Sleep(std::int64_t micros) {
  state_->WaitUntil(SteadyClock::now() + std::chrono::microseconds(micros));
}

std::int64_t TerminalBackend::NowMicros() {
  return LocalMicrosSinceMidnight();
}

bool TerminalBackend::ReportError(const std::string& text, bool /*offer_continue*/) {
  State& s = *state_;
  s.last_error = text;
  s.box_text = text;
  flushinp();  // a key typed ahead must not dismiss the report unseen
  s.Draw(State::Shown());
  WaitKey();
  s.box_text.clear();
  return false;
}

void TerminalBackend::HandOver() {
  State& s = *state_;
  if (!s.active) return;
  s.active = false;
  s.handed_over = true;
  s.sound.Close();
  SDL_Quit();
  // Without endwin: the next program takes the screen over as it is, in the terminal's program
  // mode and with the cursor hidden, so that the shell's screen does not show in between. Only
  // the tty modes go back, for the next program's start or the shell after a failed one.
  delscreen(s.screen);
  s.screen = nullptr;
  ::tcsetattr(STDIN_FILENO, TCSADRAIN, &g_tty_modes);
  s.RestoreStderr();
}

void TerminalBackend::Shutdown() {
  State& s = *state_;
  if (s.handed_over) {
    // No program took the screen over: the rest of what endwin would have done.
    s.handed_over = false;
    std::fflush(stdout);
    WriteReset();
    RemoveSignalHandlers();
    return;
  }
  if (!s.active) return;
  s.active = false;
  s.sound.Close();
  SDL_Quit();
  endwin();
  RemoveSignalHandlers();
  delscreen(s.screen);
  s.screen = nullptr;
  s.RestoreStderr();
  if (!s.last_error.empty()) std::fprintf(stderr, "%s\n", Cp437ToUtf8(s.last_error).c_str());
}

void TerminalBackend::State::RestoreStderr() {
  if (saved_stderr < 0) return;
  ::dup2(saved_stderr, STDERR_FILENO);
  ::close(saved_stderr);
  saved_stderr = -1;
}

}  // namespace common
