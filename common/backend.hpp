#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "common/screen.hpp"

namespace common {

// A key as the keyboard delivers it: a character byte (code page 437), or a key without a
// character given by its scan code (72 up, 80 down, 75 left, 77 right, 59 F1 ...).
struct KeyEvent {
  bool has_char = true;
  std::uint8_t code = 0;  // the character, or the scan code when has_char is false
  static constexpr KeyEvent Char(std::uint8_t c) { return {true, c}; }
  static constexpr KeyEvent Scan(std::uint8_t s) { return {false, s}; }
  bool operator==(const KeyEvent&) const = default;
};

inline constexpr std::uint8_t kScanF1 = 59;

// The few primitives a platform gives. Everything the programs rely on (printing rules, read-back,
// F1 binding, the end prompt, error texts) lives above this, in Console, so all backends act alike.
class Backend {
 public:
  virtual ~Backend() = default;

  // Shows the screen as it is now.
  virtual void Present(const CharacterScreen& screen) = 0;
  // The next key without waiting. With may_idle the backend may wait until a key arrives or the
  // clock's next 1/18.2 s step, whichever is first: the caller has nothing new to show until then.
  virtual std::optional<KeyEvent> PollKey(bool may_idle) = 0;
  // Waits for the next key.
  virtual KeyEvent WaitKey() = 0;
  // Forgets keys typed ahead.
  virtual void DropPendingKeys() = 0;
  // Sounds a tone and returns once its time has passed (frequency already checked).
  virtual void Tone(double hz, double ticks) = 0;
  virtual void Beep() = 0;
  // A short real pause that is not a tone.
  virtual void Sleep(std::int64_t micros) = 0;
  // Microseconds since local midnight.
  virtual std::int64_t NowMicros() = 0;
  // Reports a run-time error. Returns true when the player chose to go on with the next step
  // (only offered when offer_continue is set).
  virtual bool ReportError(const std::string& text, bool offer_continue) = 0;
  // Makes way for the next program, which the process execs next; Shutdown follows when that
  // program can't be started.
  virtual void HandOver() = 0;
  // Leaves the platform in a clean state before the process ends.
  virtual void Shutdown() = 0;
};

}  // namespace common
