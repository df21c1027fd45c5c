#pragma once

// One Game on a headless console, for driving a single routine directly:
//
//   game_test::Bench bench;
//   bench.g.state.NR = 86;
//   bench.g.state.ROOM[86] = std::string(420, 'x');
//   game::EnterRoom(bench.g);
//   bench.At(12, 4);   // the cell as the screen holds it
//
// Keys for routines that read them come from the script given to the constructor; the
// console's program folder is a fresh temp folder.

#include <filesystem>
#include <sstream>
#include <string_view>

#include "common/backends/headless.hpp"
#include "common/console.hpp"
#include "game/game.hpp"

namespace game_test {

class Bench {
 public:
  explicit Bench(std::string_view keys = "", game::BuildKind build = game::BuildKind::kText)
      : backend_(Script(keys), {}, out_),
        folder_(MakeFolder()),
        console_(backend_, {folder_, build == game::BuildKind::kWindow}),
        clock_(game::MakeDemonClock(build)),
        g{console_, build, *clock_, {}} {
    g.state.DNDFACTOR = 50;
  }
  ~Bench() { std::filesystem::remove_all(folder_); }
  Bench(const Bench&) = delete;
  Bench& operator=(const Bench&) = delete;

  const common::Cell& At(int row, int column) const { return console_.screen().At(row, column); }
  // The event lines written so far ("tone 500 1", "beep" ...).
  std::string Events() const { return out_.str(); }
  const std::filesystem::path& folder() const { return folder_; }

 private:
  static std::vector<common::ScriptItem> Script(std::string_view keys) {
    return common::ParseKeyScript(keys, nullptr).value_or(std::vector<common::ScriptItem>{});
  }
  static std::filesystem::path MakeFolder() {
    char name[] = "/tmp/kestro-bench-XXXXXX";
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
