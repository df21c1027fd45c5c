#pragma once

// RunGame with two more views of a run, for the pick-up, blocked-move and bump scenarios:
//
//   auto run = game_test::RunWatched(folder, "\"6\" F1 ENTER");
//   run.tones[0].screen.Text(18, 32, 10);  // the screen as the first tone began
//   run.saved.SC;                          // the slot's saved game after the run
//
// `tones` holds one entry per tone event, in order, so a test can tell whether a text was on
// screen before or after its tone. `saved` reads back GAMEA.SAV (F1 ENTER writes it). With
// `.go_on = true` the windowed build goes on after each run-time error report.

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "common/backends/headless.hpp"
#include "common/program_exit.hpp"
#include "common/text_record.hpp"
#include "game/saved_game.hpp"
#include "tests/game/game_fixture.hpp"

namespace game_test {

// Both builds, for the scenarios that run on each.
inline constexpr game::BuildKind kBuilds[] = {game::BuildKind::kText, game::BuildKind::kWindow};
// The tune of a pick-up or a bump that succeeds.
inline const std::vector<std::string> kOkTune = {"tone 500 1", "tone 750 1", "tone 1000 1"};
// The save that lets a test read the state back.
inline constexpr char kSave[] = " F1 ENTER";

// A game standing in `room` at (row, column), the magic key already found so that room 48
// plays no tune of its own.
inline game::GameState StandingIn(int room, int row, int column) {
  game::GameState s = Folder::NewGameAt(room, row, column);
  s.MAKEY = 1;
  return s;
}

struct ToneShot {
  std::string tone;  // "tone 500 1"
  Frame screen;      // the screen as the tone began
};

struct WatchedRun : RunResult {
  std::vector<ToneShot> tones;
  game::GameState saved;
  bool has_saved = false;  // GAMEA.SAV held a game in progress after the run

  // The tone events alone, in order.
  std::vector<std::string> ToneEvents() const {
    std::vector<std::string> out;
    for (const auto& t : tones) out.push_back(t.tone);
    return out;
  }
  // The tone events from the first at or after `from` (an index into `tones`) on.
  std::vector<std::string> TonesFrom(std::size_t from) const {
    std::vector<std::string> out;
    for (std::size_t i = from; i < tones.size(); ++i) out.push_back(tones[i].tone);
    return out;
  }
};

inline Frame FrameOf(const common::CharacterScreen& screen) {
  static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuv";
  Frame f;
  for (int r = 1; r <= common::kRows; ++r) {
    for (int c = 1; c <= common::kColumns; ++c) {
      const common::Cell& cell = screen.At(r, c);
      f.text[r - 1].push_back(static_cast<char>(cell.ch == 0 ? ' ' : cell.ch));
      f.colour[r - 1].push_back(kDigits[cell.fg & 31]);
    }
  }
  return f;
}

// Snapshots the screen at every tone.
class WatchingBackend : public common::HeadlessBackend {
 public:
  using HeadlessBackend::HeadlessBackend;

  void Present(const common::CharacterScreen& screen) override {
    screen_ = &screen;
    HeadlessBackend::Present(screen);
  }
  void Tone(double hz, double ticks) override {
    shots_.push_back(screen_ ? FrameOf(*screen_) : game_test::Frame{});
    HeadlessBackend::Tone(hz, ticks);
  }
  bool ReportError(const std::string& text, bool offer_continue) override {
    HeadlessBackend::ReportError(text, offer_continue);
    return go_on && offer_continue;
  }
  std::vector<game_test::Frame>& shots() { return shots_; }

  bool go_on = false;  // answers an offer to go on after a run-time error with yes

 private:
  const common::CharacterScreen* screen_ = nullptr;
  std::vector<game_test::Frame> shots_;
};

inline bool ReadSaved(const Folder& folder, game::GameState& s) {
  const std::string bytes = folder.ReadFile("GAMEA.SAV");
  common::RecordReader reader(bytes);
  std::string marker;
  reader.ReadTextField(marker);
  if (marker != game::kGameMarker) return false;
  for (auto field : game::kSavedFields) {
    if (!reader.ReadNumberField(s.*field)) return false;
  }
  return true;
}

inline WatchedRun RunWatched(const Folder& folder, std::string_view keys, RunOptions options = {}) {
  folder.WriteOut();
  auto script = Script(keys);
  const char* name = options.build == game::BuildKind::kText ? "kestro-text" : "kestro-window";
  const common::HeadlessProgram* program = nullptr;
  for (const auto& p : replay::Programs()) {
    if (p.name == name) program = &p;
  }
  EXPECT_TRUE(program && program->main);
  std::ostringstream out;
  WatchingBackend backend(std::move(script),
                          {*common::ParseClockTime(options.time), options.idle_ms}, out);
  backend.go_on = options.go_on;
  common::Console console(backend, {folder.path(), program->windowed_runtime});
  try {
    program->main(console);
    backend.Event("end");
  } catch (const common::ProgramExit& exit) {
    if (exit.kind == common::ProgramExit::Kind::kEnd) backend.Event("end");
    if (exit.kind == common::ProgramExit::Kind::kRun) backend.Event("run " + exit.program);
  }
  backend.Frame();

  WatchedRun run;
  static_cast<RunResult&>(run) = ParseRunOutput(out.str());
  // Each tone event with the screen as it began.
  std::size_t shot = 0;
  for (const std::string& event : run.events) {
    if (event.starts_with("tone ") && shot < backend.shots().size()) {
      run.tones.push_back({event, backend.shots()[shot++]});
    }
  }
  run.has_saved = ReadSaved(folder, run.saved);
  return run;
}

}  // namespace game_test
