/*
 * Takes the program from a blank screen to its first room. StartGame sets the defaults, reads the
 * slot name from AKTIV.GME, then takes either the slot's saved numbers or the new-game values, and
 * only then draws the status screen, because the inventory and hearts are drawn from those
 * numbers. The room maps come last, behind a waiting message. The files are read one after
 * another, each closed before the next is opened. ZULA keeps the first record of the saved game
 * and decides twice between a loaded and a new game.
 */
#include "game/start_up.hpp"

#include "game/pickups.hpp"
#include "game/saved_game.hpp"

namespace game {
namespace {

using FileMode = common::Console::FileMode;

// Labels 110 to 320: the inventory lines. A counter line is always shown, a treasure only
// while its flag is 1.
struct PanelLine {
  int label;
  int row;
  int column;
  const char* text;
  // A member pointer, so the table is constant and is applied to the state at drawing time.
  float GameState::*var;
  bool counter;
};

constexpr PanelLine kPanelLines[] = {
    {110, 4, 40, "SWORD", &GameState::R36SW, false},
    {120, 5, 40, "LAMP", &GameState::R83LP, false},
    {130, 6, 40, kSilverCoinsLabel, &GameState::SC, true},
    {140, 7, 40, kKeysLabel, &GameState::KS, true},
    {150, 8, 40, kBombsLabel, &GameState::BMB, true},
    {160, 9, 40, "HAMMER", &GameState::R23HA, false},
    {170, 10, 40, "MAGIC BELT", &GameState::R22BL, false},
    {180, 11, 40, "FOOD", &GameState::R54HT, false},
    {190, 12, 40, "WOODEN BOX", &GameState::R49WB, false},
    {200, 13, 40, kGoldCoinsLabel, &GameState::GC, true},
    {210, 14, 40, "MAGIC KEY", &GameState::MAKEY, false},
    {220, 4, 63, "WOOD", &GameState::R56WD, false},
    {230, 5, 63, "HELMET", &GameState::R40HH, false},
    {240, 6, 63, "FANCY GOBLET", &GameState::R30FG, false},
    {250, 7, 63, "HOURGLASS", &GameState::R53HG, false},
    {260, 8, 63, "MAGIC WAND", &GameState::R05MW, false},
    {270, 9, 63, "SILVER BARS", &GameState::R26SB, false},
    {280, 10, 63, "RUBYS", &GameState::R54RY, false},
    {290, 11, 63, "RED CANDLE", &GameState::R48RC, false},
    {300, 12, 63, "BLUE CANDLE", &GameState::R02BC, false},
    {310, 13, 63, "RED RING", &GameState::R30RR, false},
    {320, 14, 63, "SHIELD", &GameState::R04SH, false},
};
static_assert(std::size(kPanelLines) == 22);

void At(Game& g, int row, int column, const std::string& text) {
  g.console.Locate(row, column);
  g.console.PrintText(text, true);
}

std::string Repeat(int count, char c) {
  return std::string(static_cast<std::size_t>(count), c);
}

}  // namespace

std::string HeartsRow(Game& g) {
  // The platform's texts hold at most 32767 characters. The count is an int: a 32-bit number
  // counting from 1 stops growing at 2^24.
  constexpr int kLongestText = 32767;
  const float lives = g.state.LIVES;
  // LIVES may carry a fraction: 32767.5 still gives 32767 hearts and fits, so the refusal starts
  // at 32768.
  if (lives >= kLongestText + 1) {
    g.console.RuntimeError("Out of string space");
    // Gone on with: the row as far as it could be built.
    return Repeat(kLongestText, '\x03');
  }
  std::string row;
  // A LIVES of 2.5 gives two hearts; zero or a negative value gives an empty row.
  for (int t = 1; static_cast<float>(t) <= lives; ++t) row.push_back('\x03');
  return row;
}

void DrawStatusScreen(Game& g) {
  common::Console& c = g.console;
  GameState& s = g.state;
  // The texts take the colour in force: 7 at a first start, the restart question's after one.
  for (const PanelLine& line : kPanelLines) {
    // A counter shows its number even at 0; a treasure needs exactly 1, and with another value
    // nothing is printed in its place.
    if (line.counter) {
      c.Locate(line.row, line.column);
      c.PrintText(line.text, false);
      c.PrintNumber(s.*line.var, true);
    } else if (s.*line.var == 1) {
      At(g, line.row, line.column, line.text);
    }
  }
  At(g, 1, 40, "LIVES ");
  At(g, 3, 40, "Your Treasures:");
  s.LIVE = HeartsRow(g);
  c.SetColour(12, 0);
  At(g, 1, 46, s.LIVE);
  c.SetColour(7, 0);
  // The 30 line characters fill columns 1 to 30, so the corner lands in column 31, right under the
  // upright drawn next.
  At(g, 15, 1, Repeat(30, '\xC4') + "\xD9");
  for (int row = 1; row <= 14; ++row) At(g, row, 31, "\xB3");
  // 1 + 48 + 1 characters from column 31 end in column 80, where the right-hand sides are drawn
  // below.
  const std::string top = "\xC9" + Repeat(48, '\xCD') + "\xBB";
  const std::string bottom = "\xC8" + Repeat(48, '\xCD') + "\xBC";
  At(g, 16, 31, top);
  At(g, 19, 31, bottom);
  At(g, 20, 31, top);
  At(g, 23, 31, bottom);
  for (int row : {17, 21, 18, 22}) {
    At(g, row, 31, "\xBA");
    At(g, row, 80, "\xBA");
  }
  At(g, 17, 32, "COMPUTER:");
  At(g, 21, 32, "YOU:");
}

Step StartGame(Game& g) {
  common::Console& c = g.console;
  GameState& s = g.state;
  c.ClearScreen();
  // Label 20.
  c.ClearScreen();
  c.BindFunctionKey(1, "\xE2");
  // DND and VERLETZ are among the saved fields, so these defaults must be set before
  // ReadSavedFields, which then replaces them; a new game keeps them.
  s.DND = g.clock.DefaultDelay();
  s.VERLETZ = 5;
  s.RAUMCOL = 7;
  g.clock.ArmAtDefaults(c, s);
  // Label 30.
  c.OpenFile("AKTIV.GME", FileMode::kInput);
  s.GAMEN = c.ReadTextField();
  c.CloseAllFiles();
  // Labels 40 to 60.
  const std::string slot_file = SavedGameFile(s);
  if (!slot_file.empty()) c.OpenFile(slot_file, FileMode::kInput);
  // Label 70.
  s.ZULA = c.ReadTextField();
  if (s.ZULA != kGameMarker) {
    s.LIVES = 20;
    s.L = 13;
    s.H = 13;
  } else {
    ReadSavedFields(g);  // label 80
  }
  c.CloseAllFiles();  // label 90
  g.clock.ArmAtStartUp(c, s);
  DrawStatusScreen(g);
  // Labels 420 to 470.
  c.OpenFile("VRIMDAT.TRF", FileMode::kInput);
  c.SetColour(20, 0);
  At(g, 18, 32, "PLEASE WAIT A MOMENT");
  // The order is that of the file: each room is one number followed by fourteen texts, which are
  // joined into one map string. UULR and these variables are overwritten by each room, so the last
  // room's values remain in them.
  std::string GameState::*const rows[] = {
      &GameState::A, &GameState::B,      &GameState::C,      &GameState::D, &GameState::E,
      &GameState::F, &GameState::G,      &GameState::H_TEXT, &GameState::I, &GameState::J,
      &GameState::K, &GameState::L_TEXT, &GameState::M,      &GameState::N};
  for (s.T = 0; s.T <= kRoomCount - 1; ++s.T) {
    s.UULR = c.ReadNumberField();
    std::string map;
    for (auto row : rows) {
      s.*row = c.ReadTextField();
      map += s.*row;
    }
    s.ROOM[static_cast<std::size_t>(s.T)] = std::move(map);
  }
  c.CloseAllFiles();
  c.SetColour(7, 0);
  At(g, 18, 32, Repeat(29, ' '));
  // NR and MAN are saved fields too, so a loaded game must keep the values it read.
  if (s.ZULA != kGameMarker) {
    s.NR = 0;
    s.MAN = 14;
  }
  return Step::EnterRoom;
}

}  // namespace game
