#pragma once

#include <memory>
#include <optional>
#include <string>

#include "common/backend.hpp"

namespace common {

// The character screen in a 640x400 window titled "Untitled", through SDL2: 80x25 cells of the
// 8x16 text-mode font in the sixteen text-mode colours, blinking on the text mode's cadence. A
// larger window scales by whole steps with black borders. Closing the window ends the program.
class WindowBackend : public Backend {
 public:
  // Throws std::runtime_error, with a message for the player, when no window can be opened.
  WindowBackend();
  ~WindowBackend() override;

  void Present(const CharacterScreen& screen) override;
  std::optional<KeyEvent> PollKey(bool may_idle) override;
  KeyEvent WaitKey() override;
  void DropPendingKeys() override;
  void Tone(double hz, double ticks) override;
  void Beep() override;
  void Sleep(std::int64_t micros) override;
  std::int64_t NowMicros() override;
  bool ReportError(const std::string& text, bool offer_continue) override;
  // The next program opens a window of its own.
  void HandOver() override { Shutdown(); }
  void Shutdown() override;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace common
