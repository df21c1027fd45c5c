// The three programs as a player meets them: one play folder, the manager handing over to the
// game, the game to the finale, and the walkthrough of a whole new game.
#include <gtest/gtest.h>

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
  std::string last_frame;          // the 25 rows of the final frame, as code page 437 bytes
  std::vector<std::string> snaps;  // the frames of SNAP, alike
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
  const auto frame_at = [&](std::size_t at) {
    std::string text;
    for (std::size_t r = 1; r <= 25 && at + r < lines.size(); ++r) {
      std::string row = common::Utf8ToCp437(lines[at + r]).value_or("");
      row.resize(80, ' ');
      text += row;
    }
    return text;
  };
  chain.last_frame = frame_at(frame);
  for (std::size_t i = 0; i < frame; ++i) {
    if (lines[i].starts_with("screen ")) chain.snaps.push_back(frame_at(i));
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

// The walkthrough: a new game from the manager through all 18 treasures, the labyrinth and the
// gate into the finale and across the maze to its win box. The frame taken just before the gate
// shows every treasure on the game's panel and lives to spare; no internal-error screen.
TEST(PlayChain, WalkthroughFromANewGameToTheFinalesWin) {
  routes::PlayFolder folder(KESTRO_DATA_DIR);
  const Chain chain = RunChain(folder, ReadAll(KESTRO_WALKTHROUGH));
  EXPECT_FALSE(HasEvent(chain, "error"));
  EXPECT_FALSE(HasEvent(chain, "input exhausted"));
  EXPECT_TRUE(HasEvent(chain, "run KESTRO.TRF"));
  EXPECT_TRUE(HasEvent(chain, "run ZARPELO.TRF"));
  // Two looks: the game just before the gate, the finale's win box (the maze's own SNAP).
  ASSERT_EQ(chain.snaps.size(), 2u);
  EXPECT_NE(chain.snaps[1].find("YOU DID IT"), std::string::npos);
  const std::string& game = chain.snaps[0];
  for (const std::string& frame : {game, chain.snaps[1], chain.last_frame}) {
    EXPECT_EQ(frame.find("FEHLER"), std::string::npos);
  }
  const auto at = [&](int row, int column, std::size_t length) {
    return game.substr(static_cast<std::size_t>((row - 1) * 80 + column - 1), length);
  };
  struct Name {
    int row;
    int column;
    std::string text;
  };
  const Name treasures[] = {
      {4, 40, "SWORD"},        {5, 40, "LAMP"},      {9, 40, "HAMMER"},
      {10, 40, "MAGIC BELT"},  {11, 40, "FOOD"},     {12, 40, "WOODEN BOX"},
      {14, 40, "MAGIC KEY"},   {4, 63, "WOOD"},      {5, 63, "HELMET"},
      {6, 63, "FANCY GOBLET"}, {7, 63, "HOURGLASS"}, {8, 63, "MAGIC WAND"},
      {9, 63, "SILVER BARS"},  {10, 63, "RUBYS"},    {11, 63, "RED CANDLE"},
      {12, 63, "BLUE CANDLE"}, {13, 63, "RED RING"}, {14, 63, "SHIELD"},
  };
  for (const Name& t : treasures) EXPECT_EQ(at(t.row, t.column, t.text.size()), t.text);
  // Lives to spare: the hearts row from column 46 holds at least a new game's twenty.
  EXPECT_EQ(at(1, 46, 20), std::string(20, '\x03'));
}

}  // namespace
