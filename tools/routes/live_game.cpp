#include "tools/routes/live_game.hpp"

#include <stdlib.h>

#include <fstream>

#include "common/exist.hpp"
#include "common/text_record.hpp"
#include "slots/merivalt.hpp"

namespace routes {
namespace {

std::filesystem::path MakeFolder() {
  std::string name = (std::filesystem::temp_directory_path() / "kestro-live-XXXXXX").string();
  if (::mkdtemp(name.data()) == nullptr) return std::filesystem::temp_directory_path();
  return name;
}

// The steps that poll for the next key first thing: re-run from their start they do again
// only what they did before the poll.
bool PollsFirst(game::Step step) {
  switch (step) {
    case game::Step::Main1000:
    case game::Step::Main1010:
    case game::Step::Main1020:
    case game::Step::LabyrinthStep:
      return true;
    default:
      return false;
  }
}

}  // namespace

LiveGame::LiveGame(std::string_view room_file, std::optional<std::string> manager_keys)
    : folder_(MakeFolder()),
      console_(relay_, {folder_, false}),
      clock_(game::MakeDemonClock(game::BuildKind::kText)),
      g_{console_, game::BuildKind::kText, *clock_, {}} {
  const auto write = [&](const std::string& name, std::string_view bytes) {
    std::ofstream(folder_ / name, std::ios::binary) << bytes;
  };
  for (const char* program : {"MERIVALT.TRF", "KESTRO.TRF", "ZARPELO.TRF"}) {
    write(program, std::string(program) + "\r\n");
  }
  for (const char* slot : {"GAMEA", "GAMEB", "GAMEC"}) {
    write(std::string(slot) + ".SVN", common::EncodeRecord({std::string()}));
    write(std::string(slot) + ".SAV", common::EncodeRecord({std::string()}));
  }
  write("VRIMDAT.TRF", room_file);
  if (!manager_keys) {
    write("AKTIV.GME", common::EncodeRecord({std::string("GAMEA")}));
    StartGame();
    return;
  }
  std::string error;
  const auto items = common::ParseKeyScript(*manager_keys, &error);
  backend_ =
      std::make_unique<common::HeadlessBackend>(items.value_or(std::vector<common::ScriptItem>{}),
                                                common::HeadlessBackend::Options{now_, 1}, log_);
  relay_.to = backend_.get();
  try {
    slots::SlotManagerMain(console_);
    console_.EndProgram();
  } catch (const common::ProgramExit& e) {
    now_ = backend_->NowMicros();
    if (e.kind != common::ProgramExit::Kind::kRun || e.program != "KESTRO.TRF") {
      ended_ = e;
      return;
    }
  }
  // The game in the same console, as the runner chains it.
  console_.ResetForNextProgram(false);
  StartGame();
}

void LiveGame::StartGame() {
  backend_ = std::make_unique<common::HeadlessBackend>(
      std::vector<common::ScriptItem>{}, common::HeadlessBackend::Options{now_, 1}, log_);
  relay_.to = backend_.get();
  // As the program starts: its presence test, the demon factor, then start-up.
  try {
    common::EXIST(console_, "KESTRO.TRF", g_.state.EXISTERGBNS);
    if (g_.state.EXISTERGBNS == 0) console_.EndProgram();
  } catch (const common::ProgramExit& e) {
    ended_ = e;
  }
  g_.state.DNDFACTOR = 50;
  if (!ended_) Play(std::vector<common::ScriptItem>{});
}

LiveGame::~LiveGame() {
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

LiveGame::Checkpoint LiveGame::Save() const {
  return {g_.state, console_.screen(), now_, resume_, log_.str().size()};
}

void LiveGame::Restore(const Checkpoint& c) {
  g_.state = c.state;
  now_ = c.now;
  resume_ = c.resume;
  ended_.reset();
  stuck_ = false;
  std::string log = log_.str();
  log.resize(c.log_size);
  log_.str(log);
  log_.seekp(0, std::ios::end);
  // The screen cell by cell, then its cursor and colours as they were.
  for (int row = 1; row <= common::kRows; ++row) {
    for (int column = 1; column <= common::kColumns; ++column) {
      const common::Cell& cell = c.screen.At(row, column);
      console_.Locate(row, column);
      console_.SetColour(cell.fg, cell.bg);
      console_.PrintText(std::string(1, static_cast<char>(cell.ch)), false);
    }
  }
  console_.Locate(c.screen.cursor_row(), c.screen.cursor_column());
  console_.SetColour(c.screen.fg(), c.screen.bg());
}

bool LiveGame::Play(std::string_view script) {
  std::string error;
  const auto items = common::ParseKeyScript(script, &error);
  if (!items) return false;
  return Play(*items);
}

bool LiveGame::Play(const std::vector<common::ScriptItem>& items) {
  if (ended_ || stuck_) return false;
  backend_ = std::make_unique<common::HeadlessBackend>(
      items, common::HeadlessBackend::Options{now_, 1}, log_);
  relay_.to = backend_.get();
  game::Step step = resume_;
  try {
    while (step != game::Step::End) step = game::RunStep(g_, step);
    console_.EndProgram();
  } catch (const common::ProgramExit& e) {
    if (e.kind != common::ProgramExit::Kind::kInputExhausted) {
      ended_ = e;
      now_ = backend_->NowMicros();
      return false;
    }
    if (!PollsFirst(step)) {
      // A message or a typed line waits for a key that the items did not give.
      stuck_ = true;
      return false;
    }
    // Running out of keys is this tool's pause, not an event of the game.
    std::string log = log_.str();
    const std::string exhausted = "input exhausted\n";
    if (log.ends_with(exhausted)) {
      log.resize(log.size() - exhausted.size());
      log_.str(log);
      log_.seekp(0, std::ios::end);
    }
    // The poll that found no key counted a millisecond; the next Play's first key is taken by
    // that same poll.
    now_ = backend_->NowMicros() - 1000;
    resume_ = step;
  }
  return true;
}

}  // namespace routes
