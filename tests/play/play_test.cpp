// The three programs as a player meets them: one play folder, the manager handing over to the
// game, the game to the finale, and the walkthrough of a whole new game.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "common/backends/headless_run.hpp"
#include "common/cp437.hpp"
#include "game/saved_game.hpp"
#include "tools/replayer/programs.hpp"
#include "tools/routes/play_folder.hpp"

namespace {

std::string ReadAll(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Chain {
  std::vector<std::string> events;
  std::string last_frame;  // the 25 rows of the final frame, as code page 437 bytes
  std::string Row(int row) const { return last_frame.substr((row - 1) * 80, 80); }
};

// Runs the manager with `keys`, following every hand-over, in `folder`.
Chain RunChain(const routes::PlayFolder& folder, const std::string& keys) {
  std::string error;
  auto script = common::ParseKeyScript(keys, &error);
  EXPECT_TRUE(script) << error;
  common::HeadlessRunOptions options;
  options.folder = folder.path();
  options.chain = true;
  std::ostringstream out;
  EXPECT_TRUE(common::RunHeadless(replay::Programs(), "merivalt",
                                  script.value_or(std::vector<common::ScriptItem>{}), options,
                                  out));
  Chain chain;
  std::istringstream in(out.str());
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::size_t frame = lines.size();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].starts_with("screen ")) frame = i;
  }
  for (std::size_t i = 0; i < frame; ++i) {
    if (!lines[i].starts_with("screen ")) chain.events.push_back(lines[i]);
  }
  for (std::size_t r = 1; r <= 25 && frame + r < lines.size(); ++r) {
    std::string row = common::Utf8ToCp437(lines[frame + r]).value_or("");
    row.resize(80, ' ');
    chain.last_frame += row;
  }
  return chain;
}

bool HasEvent(const Chain& chain, const std::string& prefix) {
  for (const auto& e : chain.events) {
    if (e.starts_with(prefix)) return true;
  }
  return false;
}

constexpr char kRegisterAndChoose[] = "DOWN DOWN DOWN ENTER \"ANNA\" ENTER WAIT:200 ENTER ";

TEST(PlayChain, SaveFromTheGameThenEliminateTheSlot) {
  routes::PlayFolder folder(KESTRO_DATA_DIR);
  const Chain saved = RunChain(folder, std::string(kRegisterAndChoose) + "WAIT:500 F1 ENTER");
  EXPECT_TRUE(HasEvent(saved, "run KESTRO.TRF"));
  EXPECT_FALSE(HasEvent(saved, "error"));
  EXPECT_EQ(folder.Read("GAMEA.SVN"), "\"ANNA\"\r\n");
  const std::string game = folder.Read("GAMEA.SAV");
  EXPECT_TRUE(game.starts_with(std::string("\"") + game::kGameMarker + "\""))
      << "the saved game: " << game;
  EXPECT_EQ(folder.Read("GAMEB.SAV"), routes::kEmptySlot);

  // Elimination mode, the first slot, then back to the menu.
  const Chain eliminated = RunChain(folder, "DOWN DOWN DOWN DOWN ENTER ENTER DOWN DOWN DOWN ENTER");
  EXPECT_FALSE(HasEvent(eliminated, "run "));
  EXPECT_EQ(folder.Read("GAMEA.SVN"), routes::kEmptySlot);
  EXPECT_EQ(folder.Read("GAMEA.SAV"), routes::kEmptySlot);
}

// The walkthrough as far as it is written: no error on the way, and the treasures it has
// gathered so far on the game's panel, with every life kept.
TEST(PlayChain, WalkthroughFromANewGame) {
  routes::PlayFolder folder(KESTRO_DATA_DIR);
  const Chain chain = RunChain(folder, ReadAll(KESTRO_WALKTHROUGH));
  EXPECT_FALSE(HasEvent(chain, "error"));
  EXPECT_TRUE(HasEvent(chain, "run KESTRO.TRF"));
  EXPECT_EQ(chain.last_frame.find("FEHLER"), std::string::npos);
  for (const char* treasure : {"SWORD", "LAMP", "BLUE CANDLE", "SHIELD"}) {
    EXPECT_NE(chain.last_frame.find(treasure), std::string::npos) << treasure;
  }
  EXPECT_GE(std::count(chain.Row(1).begin(), chain.Row(1).end(), '\x03'), 20);
}

}  // namespace
