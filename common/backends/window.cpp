#include "common/backends/window.hpp"

#include <SDL.h>
#include <SDL_syswm.h>
#include <poll.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <stdexcept>
#include <string_view>
#include <thread>
#include <vector>

#include "common/backends/font.hpp"
#include "common/backends/quiet_stderr.hpp"
#include "common/backends/real_time.hpp"
#include "common/backends/shown_cells.hpp"
#include "common/backends/sound.hpp"
#include "common/console.hpp"
#include "common/cp437.hpp"
#include "common/entry.hpp"
#include "common/program_exit.hpp"

namespace common {
namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr int kWidth = kColumns * kGlyphWidth;
constexpr int kHeight = kRows * kGlyphHeight;
constexpr auto kFrame = std::chrono::microseconds(1'000'000 / 60);

// The text mode's sixteen colours, as the canvas's 32-bit pixels (0xXXRRGGBB).
constexpr std::uint32_t kPalette[16] = {
    0xFF000000, 0xFF0000AA, 0xFF00AA00, 0xFF00AAAA, 0xFFAA0000, 0xFFAA00AA, 0xFFAA5500, 0xFFAAAAAA,
    0xFF555555, 0xFF5555FF, 0xFF55FF55, 0xFF55FFFF, 0xFFFF5555, 0xFFFF55FF, 0xFFFFFF55, 0xFFFFFFFF,
};

std::optional<KeyEvent> MapKeyDown(const SDL_Keysym& key) {
  const bool num_lock = (key.mod & KMOD_NUM) != 0;
  switch (key.sym) {
    case SDLK_UP:
      return KeyEvent::Scan(72);
    case SDLK_DOWN:
      return KeyEvent::Scan(80);
    case SDLK_LEFT:
      return KeyEvent::Scan(75);
    case SDLK_RIGHT:
      return KeyEvent::Scan(77);
    case SDLK_HOME:
      return KeyEvent::Scan(71);
    case SDLK_END:
      return KeyEvent::Scan(79);
    case SDLK_PAGEUP:
      return KeyEvent::Scan(73);
    case SDLK_PAGEDOWN:
      return KeyEvent::Scan(81);
    case SDLK_INSERT:
      return KeyEvent::Scan(82);
    case SDLK_DELETE:
      return KeyEvent::Scan(83);
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return KeyEvent::Char(13);
    case SDLK_ESCAPE:
      return KeyEvent::Char(27);
    case SDLK_BACKSPACE:
      return KeyEvent::Char(8);
    case SDLK_TAB:
      return (key.mod & KMOD_SHIFT) ? KeyEvent::Scan(15) : KeyEvent::Char(9);
    case SDLK_F11:
      return KeyEvent::Scan(133);
    case SDLK_F12:
      return KeyEvent::Scan(134);
    default:
      break;
  }
  if (key.sym >= SDLK_F1 && key.sym <= SDLK_F10) {
    return KeyEvent::Scan(static_cast<std::uint8_t>(kScanF1 + (key.sym - SDLK_F1)));
  }
  // Without Num Lock the keypad is the cursor block; with it the digits come as text.
  if (!num_lock) {
    struct Pad {
      SDL_Keycode sym;
      std::uint8_t scan;
    };
    constexpr Pad kPad[] = {{SDLK_KP_8, 72}, {SDLK_KP_2, 80},     {SDLK_KP_4, 75}, {SDLK_KP_6, 77},
                            {SDLK_KP_7, 71}, {SDLK_KP_9, 73},     {SDLK_KP_1, 79}, {SDLK_KP_3, 81},
                            {SDLK_KP_0, 82}, {SDLK_KP_PERIOD, 83}};
    for (const auto& p : kPad) {
      if (key.sym == p.sym) return KeyEvent::Scan(p.scan);
    }
  }
  // Ctrl with a letter types its control code; no text comes for it.
  if ((key.mod & KMOD_CTRL) && !(key.mod & KMOD_ALT) && key.sym >= SDLK_a && key.sym <= SDLK_z) {
    return KeyEvent::Char(static_cast<std::uint8_t>(key.sym - SDLK_a + 1));
  }
  return std::nullopt;
}

// SDL's video drivers that open no window anywhere: SDL falls back on the first when it finds
// no display, and a program there would wait for keys that nobody can give.
constexpr std::string_view kDriversWithoutWindow[] = {"offscreen", "dummy", "evdev"};

bool ShowsNoWindow(std::string_view driver) {
  return std::find(std::begin(kDriversWithoutWindow), std::end(kDriversWithoutWindow), driver) !=
         std::end(kDriversWithoutWindow);
}

// "NAME=value" or "NAME not set".
std::string Setting(const char* name) {
  const char* value = std::getenv(name);
  return std::string(name) + (value ? std::string("=") + value : " not set");
}

bool Named(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

// Whether SDL tried a display that the environment names: not when the driver asked for (the
// first of SDL_VIDEODRIVER's list) opens no window.
bool DisplayNamedAndTried() {
  if (!Named("DISPLAY") && !Named("WAYLAND_DISPLAY")) return false;
  if (!Named("SDL_VIDEODRIVER")) return true;
  std::string asked = std::getenv("SDL_VIDEODRIVER");
  asked = asked.substr(0, asked.find(','));
  std::transform(asked.begin(), asked.end(), asked.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return !ShowsNoWindow(asked);
}

std::string NoDisplayMessage() {
  std::string settings = Setting("DISPLAY") + ", " + Setting("WAYLAND_DISPLAY");
  if (std::getenv("SDL_VIDEODRIVER")) settings += ", " + Setting("SDL_VIDEODRIVER");
  return std::string("This program shows its screen in a window and needs a display for it, but ") +
         (DisplayNamedAndTried() ? "could not open the display named (" : "found none (") +
         settings +
         ").\nStart it in a desktop session, or play the terminal flavour in a terminal: " +
         (ProgramFolderOfSelf().parent_path() / "terminal" / "MERIVALT.TRF").string() + ".";
}

}  // namespace

struct WindowBackend::State {
  SDL_Window* window = nullptr;
  SDL_Surface* canvas = nullptr;         // 640x400, a pixel per dot
  SDL_Surface* target = nullptr;         // the window's own surface
  SDL_Rect area{0, 0, kWidth, kHeight};  // where the canvas goes on it
  int scale = 1;
  bool active = false;
  int x11_fd = -1;  // the X server's connection, where there is one

  ShownCells cells{};  // as last presented by the console
  bool any_blink = false;
  bool pending = false;                        // cells newer than the window shows
  std::array<Cell, kRows * kColumns> drawn{};  // as the canvas shows them
  bool drawn_valid = false;
  bool drawn_shown = true;
  SteadyClock::time_point last_render{};

  std::deque<KeyEvent> keys;
  Sound sound;

  void PaintCell(int index, const Cell& cell, bool shown);
  // The blink phase comes from the console's clock, as the program's time does.
  static bool Shown() { return BlinkShown(LocalMicrosSinceMidnight()); }
  void Render(bool shown);
  void Fit();
  SDL_Rect Copy(int first_line, int lines);
  void Show();
  bool BlinkDue() const { return any_blink && Shown() != drawn_shown; }
  void HandleEvent(const SDL_Event& event);
  void HandleEvents();
  // Handles the window until a key is queued (when until_key) or the deadline. Exact: to the
  // microsecond, for tones; otherwise up to a millisecond late, which spares a wake-up.
  void Wait(std::optional<SteadyClock::time_point> deadline, bool until_key, bool exact);
  bool Sleep(int milliseconds);
  // A tone or the beep, for its time; the window stays handled meanwhile.
  void PlaySound(double hz, double seconds);
  void Destroy();
};

void WindowBackend::State::PaintCell(int index, const Cell& cell, bool shown) {
  const int row = index / kColumns;
  const int column = index % kColumns;
  const std::uint32_t fg = kPalette[cell.fg & 15];
  const std::uint32_t bg = kPalette[cell.bg & 7];
  // The hidden half of a blink shows the background only.
  const bool visible = cell.fg < 16 || shown;
  const std::uint8_t* glyph = &kFont8x16[cell.ch * kGlyphHeight];
  auto* pixels = static_cast<std::uint8_t*>(canvas->pixels);
  for (int y = 0; y < kGlyphHeight; ++y) {
    const std::uint8_t bits = visible ? glyph[y] : 0;
    auto* out =
        reinterpret_cast<std::uint32_t*>(pixels + (row * kGlyphHeight + y) * canvas->pitch) +
        column * kGlyphWidth;
    for (int x = 0; x < kGlyphWidth; ++x) out[x] = (bits & (0x80 >> x)) ? fg : bg;
  }
}

void WindowBackend::State::Render(bool shown) {
  int first_row = kRows, last_row = -1;
  for (int i = 0; i < kRows * kColumns; ++i) {
    const Cell& cell = cells[i];
    const bool blink_changed = cell.fg >= 16 && shown != drawn_shown;
    if (drawn_valid && drawn[i] == cell && !blink_changed) continue;
    PaintCell(i, cell, shown);
    drawn[i] = cell;
    first_row = std::min(first_row, i / kColumns);
    last_row = std::max(last_row, i / kColumns);
  }
  drawn_valid = true;
  drawn_shown = shown;
  pending = false;
  last_render = SteadyClock::now();
  if (last_row >= first_row && target) {
    const SDL_Rect changed =
        Copy(first_row * kGlyphHeight, (last_row - first_row + 1) * kGlyphHeight);
    SDL_UpdateWindowSurfaceRects(window, &changed, 1);
  }
}

// Takes the window's surface as it is now (a new size brings a new one) and centres the canvas
// on it at the largest whole scale that fits.
void WindowBackend::State::Fit() {
  target = SDL_GetWindowSurface(window);
  if (!target) return;
  scale = std::max(1, std::min(target->w / kWidth, target->h / kHeight));
  area = SDL_Rect{(target->w - kWidth * scale) / 2, (target->h - kHeight * scale) / 2,
                  kWidth * scale, kHeight * scale};
}

// Puts canvas lines on the window's surface; returns where they went.
SDL_Rect WindowBackend::State::Copy(int first_line, int lines) {
  SDL_Rect from{0, first_line, kWidth, lines};
  SDL_Rect to{area.x, area.y + first_line * scale, kWidth * scale, lines * scale};
  const SDL_Rect placed = to;
  if (scale == 1) {
    SDL_BlitSurface(canvas, &from, target, &to);
  } else {
    SDL_BlitScaled(canvas, &from, target, &to);
  }
  return placed;
}

// The whole window again: black borders, the canvas scaled.
void WindowBackend::State::Show() {
  Fit();
  if (!target) return;
  SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
  Copy(0, kHeight);
  SDL_UpdateWindowSurface(window);
}

void WindowBackend::State::HandleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      throw ProgramExit{ProgramExit::Kind::kEnd, "", 0};
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
          event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        Show();
      }
      break;
    case SDL_KEYDOWN:
      if (auto key = MapKeyDown(event.key.keysym)) keys.push_back(*key);
      break;
    case SDL_TEXTINPUT: {
      // A printable key comes both as a key-down and as text: the text is the one taken.
      const std::string_view text = event.text.text;
      std::size_t at = 0;
      while (at < text.size()) {
        const auto code_point = NextUtf8(text, at);
        if (!code_point) continue;
        if (auto byte = UnicodeToCp437(*code_point)) keys.push_back(KeyEvent::Char(*byte));
      }
      break;
    }
    default:
      break;
  }
}

void WindowBackend::State::PlaySound(double hz, double seconds) {
  // The screen first: opening the sound device may take a while, and the tone keeps its time.
  if (pending) Render(Shown());
  Wait(sound.Start(hz, seconds), false, true);
  sound.Waited();
}

void WindowBackend::State::HandleEvents() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) HandleEvent(event);
}

void WindowBackend::State::Wait(std::optional<SteadyClock::time_point> deadline, bool until_key,
                                bool exact) {
  if (pending) Render(Shown());
  bool look = true;  // whether events may be waiting
  for (;;) {
    // Drawing first: its round trips to the X server may take in events, which the handling
    // then finds before the wait.
    if (BlinkDue()) {
      Render(Shown());
      look = true;
    }
    if (look) HandleEvents();
    if (until_key && !keys.empty()) return;
    std::int64_t wait = -1;  // microseconds; -1 for no limit
    if (deadline) {
      const auto left = *deadline - SteadyClock::now();
      wait = std::chrono::duration_cast<std::chrono::microseconds>(left).count();
      if (wait <= 0) return;
      if (exact && wait < 1000) {
        // Below the event wait's resolution: the last bit is slept.
        std::this_thread::sleep_until(*deadline);
        return;
      }
    }
    if (any_blink) {
      const std::int64_t now = LocalMicrosSinceMidnight();
      const std::int64_t to_blink = NextBlinkChange(now) - now;
      wait = wait < 0 ? to_blink : std::min(wait, to_blink);
    }
    const std::int64_t wait_ms = exact ? wait / 1000 : (wait + 999) / 1000;
    look = Sleep(wait < 0 ? -1 : static_cast<int>(std::max<std::int64_t>(1, wait_ms)));
  }
}

// Sleeps until the X server has something or the time is up; false when nothing came. SDL 2's
// own event wait would do, but it wakes itself with messages to the window that may reach the
// server after the window is gone, which ends the program with an X error.
bool WindowBackend::State::Sleep(int milliseconds) {
  if (x11_fd < 0) return SDL_WaitEventTimeout(nullptr, milliseconds) != 0;
  pollfd connection{x11_fd, POLLIN, 0};
  return ::poll(&connection, 1, milliseconds) != 0;  // a signal too: SDL makes events of some
}

void WindowBackend::State::Destroy() {
  if (canvas) SDL_FreeSurface(canvas);
  if (window) SDL_DestroyWindow(window);
  canvas = nullptr;
  target = nullptr;
  window = nullptr;
}

WindowBackend::WindowBackend() : state_(std::make_unique<State>()) {
  State& s = *state_;
  {
    // The drivers that find no display of theirs say so on standard error.
    const QuietStderr quiet;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
      throw std::runtime_error(std::string("Cannot open a window: ") + SDL_GetError());
    }
  }
  s.active = true;
  if (ShowsNoWindow(SDL_GetCurrentVideoDriver())) {
    Shutdown();
    throw std::runtime_error(NoDisplayMessage());
  }
  // The canvas goes to the window as it is: no GPU texture, which software OpenGL (a virtual
  // X server's) makes costly, with threads of its own.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  s.window = SDL_CreateWindow("Untitled", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth,
                              kHeight, SDL_WINDOW_RESIZABLE);
  if (s.window) {
    // No alpha channel, so that it is copied, not blended.
    s.canvas = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGB888);
  }
  if (s.canvas) s.Fit();
  if (!s.target) {
    const std::string error = SDL_GetError();
    Shutdown();
    throw std::runtime_error("Cannot open a window: " + error);
  }
  SDL_SetWindowMinimumSize(s.window, kWidth, kHeight);
  SDL_StartTextInput();
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(s.window, &info) && info.subsystem == SDL_SYSWM_X11) {
    s.x11_fd = ConnectionNumber(info.info.x11.display);
  }
}

WindowBackend::~WindowBackend() {
  Shutdown();
}

void WindowBackend::Present(const CharacterScreen& screen) {
  State& s = *state_;
  const bool changed = TakeCells(screen, s.cells, s.any_blink);
  if (changed || !s.drawn_valid) s.pending = true;
  // At most one frame per refresh of a 60 Hz display; the rest waits for the next one or for
  // the program to wait.
  if (s.pending && SteadyClock::now() - s.last_render >= kFrame) s.Render(State::Shown());
}

std::optional<KeyEvent> WindowBackend::PollKey(bool may_idle) {
  State& s = *state_;
  if (may_idle) {
    s.sound.Rest();
    const std::int64_t now = LocalMicrosSinceMidnight();
    s.Wait(SteadyClock::now() + std::chrono::microseconds(NextClockStep(now) - now), true, false);
  } else {
    s.HandleEvents();
    if ((s.pending && SteadyClock::now() - s.last_render >= kFrame) || s.BlinkDue())
      s.Render(State::Shown());
  }
  if (s.keys.empty()) return std::nullopt;
  const KeyEvent key = s.keys.front();
  s.keys.pop_front();
  return key;
}

KeyEvent WindowBackend::WaitKey() {
  State& s = *state_;
  s.sound.Rest();
  s.Wait(std::nullopt, true, false);
  const KeyEvent key = s.keys.front();
  s.keys.pop_front();
  return key;
}

void WindowBackend::DropPendingKeys() {
  State& s = *state_;
  s.HandleEvents();
  s.keys.clear();
}

void WindowBackend::Tone(double hz, double ticks) {
  state_->PlaySound(hz, ticks / kTicksPerSecond);
}

void WindowBackend::Beep() {
  state_->PlaySound(900, 0.5);
}

void WindowBackend::Sleep(std::int64_t micros) {
  state_->Wait(SteadyClock::now() + std::chrono::microseconds(micros), false, true);
}

std::int64_t WindowBackend::NowMicros() {
  return LocalMicrosSinceMidnight();
}

bool WindowBackend::ReportError(const std::string& text, bool offer_continue) {
  State& s = *state_;
  if (s.pending) s.Render(State::Shown());
  const SDL_MessageBoxButtonData go_on[] = {
      {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "No"},
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Yes"},
  };
  const SDL_MessageBoxButtonData end[] = {
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "OK"},
  };
  const std::string message =
      Cp437ToUtf8(text) + (offer_continue ? "\n\nContinue with the next step?" : "");
  const SDL_MessageBoxData box{
      SDL_MESSAGEBOX_ERROR,
      s.window,
      "Run-time error",
      message.c_str(),
      offer_continue ? 2 : 1,
      offer_continue ? go_on : end,
      nullptr,
  };
  int chosen = 0;
  const bool shown = SDL_ShowMessageBox(&box, &chosen) == 0;
  s.Show();
  return shown && offer_continue && chosen == 1;
}

void WindowBackend::Shutdown() {
  State& s = *state_;
  if (!s.active) return;
  s.active = false;
  s.sound.Close();
  s.Destroy();
  SDL_Quit();
}

}  // namespace common
