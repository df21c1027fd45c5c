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

// A frame as code page 437 bytes: 25 rows of 80 cells.
struct Frame {
  std::string cells;
  std::size_t events_before = 0;  // how many event lines came before it
  std::string Row(int row) const { return cells.substr((row - 1) * 80, 80); }
  bool Shows(const std::string& text) const { return cells.find(text) != std::string::npos; }
};

struct Chain {
  std::vector<std::string> events;
  std::vector<Frame> frames;  // every snapshot, then the final frame
  const Frame& Last() const { return frames.back(); }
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
  // A frame is its "screen" line, 25 rows, a "colours" line and 25 rows of colours.
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!lines[i].starts_with("screen ")) {
      chain.events.push_back(lines[i]);
      continue;
    }
    Frame frame;
    frame.events_before = chain.events.size();
    for (std::size_t r = 1; r <= 25 && i + r < lines.size(); ++r) {
      std::string row = common::Utf8ToCp437(lines[i + r]).value_or("");
      row.resize(80, ' ');
      frame.cells += row;
    }
    frame.cells.resize(25 * 80, ' ');
    chain.frames.push_back(frame);
    i += 51;
  }
  if (chain.frames.empty()) chain.frames.emplace_back();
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

// The walkthrough and then the finale's own across the maze: no error on the way, every
// treasure on the game's panel at the hand-over, lives to spare, and the finale won.
TEST(PlayChain, WalkthroughFromANewGame) {
  routes::PlayFolder folder(KESTRO_DATA_DIR);
  const Chain chain =
      RunChain(folder, ReadAll(KESTRO_WALKTHROUGH) + "\n" + ReadAll(KESTRO_MAZE_WALKTHROUGH));
  EXPECT_FALSE(HasEvent(chain, "error"));
  for (const Frame& frame : chain.frames) {
    EXPECT_FALSE(frame.Shows("FEHLER")) << frame.cells;  // also PROGRAMMFEHLER
  }
  const auto at = [&](const std::string& event) {
    return std::find(chain.events.begin(), chain.events.end(), event) - chain.events.begin();
  };
  const std::size_t game = at("run KESTRO.TRF");
  const std::size_t finale = at("run ZARPELO.TRF");
  ASSERT_LT(game, chain.events.size());
  ASSERT_LT(finale, chain.events.size());
  ASSERT_LT(game, finale);

  // The last snapshot before the hand-over: the game's panel.
  const Frame* panel = nullptr;
  for (const Frame& frame : chain.frames) {
    if (frame.events_before > game && frame.events_before <= finale) panel = &frame;
  }
  ASSERT_NE(panel, nullptr);
  for (const char* treasure :
       {"SWORD", "LAMP", "HAMMER", "MAGIC BELT", "FOOD", "WOODEN BOX", "MAGIC KEY", "WOOD",
        "HELMET", "FANCY GOBLET", "HOURGLASS", "MAGIC WAND", "SILVER BARS", "RUBYS", "RED CANDLE",
        "BLUE CANDLE", "RED RING", "SHIELD"}) {
    EXPECT_TRUE(panel->Shows(treasure)) << treasure << "\n" << panel->cells;
  }
  // The new game's 20 lives, and the ten hearts of room 5 with them.
  const std::string lives = panel->Row(1);
  EXPECT_GE(std::count(lives.begin(), lives.end(), '\x03'), 20) << lives;

  // The finale's win box, then the finale ends the run.
  ASSERT_GE(chain.frames.size(), 2u);
  const Frame& won = chain.frames[chain.frames.size() - 2];
  EXPECT_GT(won.events_before, finale);
  EXPECT_TRUE(won.Shows("! YOU DID IT !")) << won.cells;
  EXPECT_EQ(chain.events.back(), "end");
}

}  // namespace
