#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "common/backend.hpp"

namespace common {

// One item of a key script.
struct ScriptItem {
  enum class Kind { kKey, kWait, kSnap };
  Kind kind = Kind::kKey;
  KeyEvent key;
  std::int64_t wait_ms = 0;
};

// Parses a key script: whitespace-separated tokens "text" (each glyph one key), UP DOWN LEFT
// RIGHT ENTER ESC BS TAB F1, KEY:n, WAIT:ms, SNAP; '#' comments to the end of the line.
// Returns nullopt and sets *error on a bad token.
std::optional<std::vector<ScriptItem>> ParseKeyScript(std::string_view text, std::string* error);

// Deterministic backend for tests and replay: keys come from a script, the clock is virtual
// (advanced by tones, WAITs and 1 ms per empty poll), and events are written as lines to `out`.
class HeadlessBackend : public Backend {
 public:
  struct Options {
    std::int64_t start_micros = 12LL * 3600 * 1'000'000;
    std::int64_t idle_ms = 1000;
  };

  HeadlessBackend(std::vector<ScriptItem> script, Options options, std::ostream& out);

  void Present(const CharacterScreen& screen) override { screen_ = &screen; }
  std::optional<KeyEvent> PollKey(bool may_idle) override;
  KeyEvent WaitKey() override;
  void DropPendingKeys() override {}
  void Tone(double hz, double ticks) override;
  void Beep() override;
  void Sleep(std::int64_t micros) override { now_ += micros; }
  // The virtual clock runs on past midnight; the time of day starts again at 0.
  std::int64_t NowMicros() override { return now_ % (24LL * 3600 * 1'000'000); }
  bool ReportError(const std::string& text, bool offer_continue) override;
  void HandOver() override {}
  void Shutdown() override {}

  // Writes one event line ("end", "run KESTRO.TRF" ...).
  void Event(std::string_view line);
  // Writes a frame of the screen last presented.
  void Frame();
  bool script_done() const { return next_ >= script_.size(); }

 private:
  // Handles WAIT and SNAP items at the head; true when a key is next.
  bool KeyReady(bool waiting);
  [[noreturn]] void Exhausted();

  std::vector<ScriptItem> script_;
  std::size_t next_ = 0;
  std::optional<std::int64_t> wait_until_;
  Options options_;
  std::ostream& out_;
  const CharacterScreen* screen_ = nullptr;
  std::int64_t now_;
  std::int64_t idle_since_exhausted_ = 0;
};

// "HH:MM:SS" to microseconds since midnight.
std::optional<std::int64_t> ParseClockTime(std::string_view text);

}  // namespace common
