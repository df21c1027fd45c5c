#pragma once

#include <memory>
#include <optional>
#include <string>

#include "common/backend.hpp"

namespace common {

// The character screen in a terminal, through ncursesw: code page 437 as its Unicode glyphs, the
// sixteen colours (bold for the bright ones where the terminal has only eight), blinking drawn
// by the backend itself, keys as terminfo names them and the keypad's whatever it says. The
// terminal is put back on every way out, signals included; a hand-over leaves it to the next
// program as it is.
class TerminalBackend : public Backend {
 public:
  // Throws std::runtime_error, with a message for the player, when the terminal can't be used.
  TerminalBackend();
  ~TerminalBackend() override;

  void Present(const CharacterScreen& screen) override;
  std::optional<KeyEvent> PollKey(bool may_idle) override;
  KeyEvent WaitKey() override;
  void DropPendingKeys() override;
  void Tone(double hz, double ticks) override;
  void Beep() override;
  void Sleep(std::int64_t micros) override;
  std::int64_t NowMicros() override;
  bool ReportError(const std::string& text, bool offer_continue) override;
  void HandOver() override;
  void Shutdown() override;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace common
