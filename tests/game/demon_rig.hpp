#pragma once

// One Game over a headless console, for driving a single routine directly (the demon
// routines, the settings dialogs, room entry, a blocked move):
//
//   game_test::DemonRig rig(game::BuildKind::kWindow, "\"5\" ENTER", "23:59:59");
//   rig.g.state.LU_TEXT = "SET $(?1";
//   game::SettingsCommand(rig.g);
//   rig.Count("tone 2000 1");   // event lines written so far
//   rig.At(22, 32).ch;          // the console's screen
//
// Keys for the routines that read them come from the script; the clock starts at `time` and
// moves on with the script's WAITs, the tones and the polls. The console's program folder is a
// fresh temp folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "common/backends/headless.hpp"
#include "common/console.hpp"
#include "game/game.hpp"
#include "tests/game/game_fixture.hpp"

namespace game_test {

class DemonRig {
 public:
  explicit DemonRig(game::BuildKind build = game::BuildKind::kText, std::string_view keys = "",
                    std::string_view time = "12:00:00")
      : backend_(Script(keys), {*common::ParseClockTime(time), 1000}, out_),
        folder_(MakeFolder()),
        console_(backend_, {folder_, build == game::BuildKind::kWindow}),
        clock_(game::MakeDemonClock(build)),
        g{console_, build, *clock_, {}} {
    g.state.DNDFACTOR = 50;
  }
  ~DemonRig() { std::filesystem::remove_all(folder_); }
  DemonRig(const DemonRig&) = delete;
  DemonRig& operator=(const DemonRig&) = delete;

  const common::Cell& At(int row, int column) const { return console_.screen().At(row, column); }
  // `length` characters of a screen row from `column`.
  std::string Text(int row, int column, int length) const {
    std::string text;
    for (int c = column; c < column + length; ++c) text.push_back(static_cast<char>(At(row, c).ch));
    return text;
  }
  // Event lines written so far ("tone 37 .5", "beep" ...).
  std::vector<std::string> Events() const {
    std::vector<std::string> events;
    std::istringstream in(out_.str());
    for (std::string line; std::getline(in, line);) events.push_back(line);
    return events;
  }
  // Everything written so far, as one string.
  std::string Output() const { return out_.str(); }
  int Count(std::string_view event) const {
    int n = 0;
    for (const auto& e : Events()) n += e == event;
    return n;
  }

 private:
  static std::filesystem::path MakeFolder() {
    char name[] = "/tmp/kestro-demons-XXXXXX";
    return ::mkdtemp(name);
  }

  std::ostringstream out_;
  common::HeadlessBackend backend_;
  std::filesystem::path folder_;
  common::Console console_;
  std::unique_ptr<game::DemonClock> clock_;

 public:
  game::Game g;
};

}  // namespace game_test
