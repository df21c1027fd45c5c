#pragma once

// KESTRO played for real on the replay runner's own headless backend, a few keys at a time:
// each Play goes on where the last one stopped, so a key script built piece by piece here
// plays the same when tools/replay runs it from the start.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "common/backends/headless.hpp"
#include "common/console.hpp"
#include "common/program_exit.hpp"
#include "game/demon_clock.hpp"
#include "game/game.hpp"

namespace routes {

class LiveGame {
 public:
  // A new game in a folder that holds the program files, this room data file and three
  // emptied slots. Without manager keys the game is started on slot "GAMEA" as the program
  // starts it; with them the saved-game manager runs first on those keys and must hand over to
  // the game, as `tools/replay merivalt --chain` runs it. Either way up to the game's first key
  // poll.
  explicit LiveGame(std::string_view room_file, std::optional<std::string> manager_keys = {});
  ~LiveGame();
  LiveGame(const LiveGame&) = delete;
  LiveGame& operator=(const LiveGame&) = delete;

  // Plays the items. True when the game is at a key poll again (of the main loop or the
  // labyrinth) with every item used; false when it ended, or waits for a key elsewhere.
  bool Play(const std::vector<common::ScriptItem>& items);
  bool Play(std::string_view script);

  // Everything play goes on from, to try moves ahead and take them back.
  struct Checkpoint {
    game::GameState state;
    common::CharacterScreen screen;
    std::int64_t now = 0;
    game::Step resume = game::Step::StartGame;
    std::size_t log_size = 0;
  };
  Checkpoint Save() const;
  void Restore(const Checkpoint& c);

  const game::GameState& state() const { return g_.state; }
  const common::CharacterScreen& screen() const { return console_.screen(); }
  // The character at (row, column), as the game reads it back.
  int At(int row, int column) const { return screen().At(row, column).ch; }
  // The event lines so far ("tone 500 1", "run ZARPELO.TRF", "end" ...).
  std::string events() const { return log_.str(); }
  bool in_labyrinth() const { return resume_ == game::Step::LabyrinthStep; }
  // How play stopped, once it stopped for good.
  std::optional<common::ProgramExit> ended() const { return ended_; }
  std::int64_t now_micros() const { return now_; }

 private:
  // Forwards to the backend of the current Play, so that the console lives on between them.
  class Relay : public common::Backend {
   public:
    common::Backend* to = nullptr;
    void Present(const common::CharacterScreen& s) override { to->Present(s); }
    std::optional<common::KeyEvent> PollKey(bool may_idle) override {
      return to->PollKey(may_idle);
    }
    common::KeyEvent WaitKey() override { return to->WaitKey(); }
    void DropPendingKeys() override { to->DropPendingKeys(); }
    void Tone(double hz, double ticks) override { to->Tone(hz, ticks); }
    void Beep() override { to->Beep(); }
    void Sleep(std::int64_t micros) override { to->Sleep(micros); }
    std::int64_t NowMicros() override { return to->NowMicros(); }
    bool ReportError(const std::string& text, bool offer) override {
      return to->ReportError(text, offer);
    }
    void HandOver() override { to->HandOver(); }
    void Shutdown() override { to->Shutdown(); }
  };

  std::filesystem::path folder_;
  std::ostringstream log_;
  Relay relay_;
  std::unique_ptr<common::HeadlessBackend> backend_;
  common::Console console_;
  std::unique_ptr<game::DemonClock> clock_;
  game::Game g_;
  game::Step resume_ = game::Step::StartGame;
  std::int64_t now_ = 12LL * 3600 * 1'000'000;
  std::optional<common::ProgramExit> ended_;
  bool stuck_ = false;

  void StartGame();
};

}  // namespace routes
