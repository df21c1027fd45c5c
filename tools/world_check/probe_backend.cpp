/*
 * Feeds queued keys to the game and records tones, waits, beeps and errors, while a virtual clock
 * advances instead of real time passing.
 */
#include "tools/world_check/probe_backend.hpp"

#include "common/console.hpp"

namespace world {

// The clock is not set back; it runs on from its value.
void ProbeBackend::Reset() {
  keys_.clear();
  sounds_.clear();
  errors_.clear();
  waits_ = 0;
  beeps_ = 0;
}

std::optional<common::KeyEvent> ProbeBackend::PollKey(bool) {
  if (keys_.empty()) {
    // An empty poll costs one virtual millisecond, so a loop that polls until a time is reached
    // still ends.
    now_ += 1000;
    return std::nullopt;
  }
  const common::KeyEvent key = keys_.front();
  keys_.pop_front();
  return key;
}

common::KeyEvent ProbeBackend::WaitKey() {
  ++waits_;
  if (keys_.empty()) return common::KeyEvent::Char('5');
  const common::KeyEvent key = keys_.front();
  keys_.pop_front();
  return key;
}

void ProbeBackend::Tone(double hz, double ticks) {
  sounds_.push_back({hz, ticks});
  now_ += static_cast<std::int64_t>(ticks / common::kTicksPerSecond * 1e6);
}

bool ProbeBackend::ReportError(const std::string& text, bool) {
  errors_.push_back(text);
  return false;
}

}  // namespace world
