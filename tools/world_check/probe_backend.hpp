#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "common/backend.hpp"

namespace world {

// A backend for driving the game's own routines one move at a time. The caller queues the keys;
// a key wait that finds none gets "5", a key the main loop and the labyrinth ignore, so a
// message is dismissed without moving. Time is virtual and nothing is shown.
class ProbeBackend : public common::Backend {
 public:
  struct Sound {
    double hz;
    double ticks;
  };

  void Push(common::KeyEvent key) { keys_.push_back(key); }
  // Drops the queued keys and what was heard and waited for.
  void Reset();

  int waits() const { return waits_; }
  int beeps() const { return beeps_; }
  const std::vector<Sound>& sounds() const { return sounds_; }
  const std::vector<std::string>& errors() const { return errors_; }

  void Present(const common::CharacterScreen&) override {}
  std::optional<common::KeyEvent> PollKey(bool may_idle) override;
  common::KeyEvent WaitKey() override;
  void DropPendingKeys() override {}
  void Tone(double hz, double ticks) override;
  void Beep() override { ++beeps_; }
  void Sleep(std::int64_t micros) override { now_ += micros; }
  std::int64_t NowMicros() override { return now_; }
  bool ReportError(const std::string& text, bool offer_continue) override;
  void HandOver() override {}
  void Shutdown() override {}

 private:
  std::deque<common::KeyEvent> keys_;
  std::vector<Sound> sounds_;
  std::vector<std::string> errors_;
  int waits_ = 0;
  int beeps_ = 0;
  std::int64_t now_ = 12LL * 3600 * 1'000'000;
};

}  // namespace world
