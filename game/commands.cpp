#include "game/commands.hpp"

#include <array>
#include <string>
#include <string_view>

#include "game/command_line.hpp"
#include "game/pickups.hpp"
#include "game/room_entry.hpp"
#include "game/saved_game.hpp"
#include "game/settings.hpp"

namespace game {
namespace {

void At(Game& g, int row, int column, std::string_view text) {
  g.console.Locate(row, column);
  g.console.PrintText(text, true);
}

void Blanks(Game& g, int row, int column, int count) {
  At(g, row, column, std::string(static_cast<std::size_t>(count), ' '));
}

void Colour(Game& g, int fg) {
  g.console.SetColour(fg, 0);
}

void WaitForKey(Game& g) {
  g.state.X = g.console.WaitKey();
}

void PrintBombsLine(Game& g) {
  PrintCounterLine(g, 8, kBombsLabel, g.state.BMB);
}

// Entry 1: only Y or y restarts; the running game is dropped unsaved.
Step Restart(Game& g, Step next) {
  Colour(g, 12);
  At(g, 22, 32, "WOULD YOU REALLY RESTART THIS GAME (Y\xB3N)");
  g.state.RESTART = g.console.WaitKey();
  if (UpperCase(g.state.RESTART) == "Y") {
    // The question's colour stays in force: the status panel is drawn in it.
    ResetGameState(g);
    g.console.ClearScreen();
    return Step::StartGame;
  }
  Blanks(g, 22, 32, 42);
  return next;
}

// Entry 2: the key of room 20, which also opens the barrier of room 25.
Step GetKey(Game& g, Step next) {
  GameState& s = g.state;
  PlayOkTune(g);
  Colour(g, 14);
  At(g, 18, 32, " OK ! ");
  Colour(g, 7);
  WaitForKey(g);
  Blanks(g, 18, 32, 32);
  Blanks(g, 22, 32, 32);
  s.KS += 1;
  s.R20KS = 1;
  PrintKeysLine(g);
  s.R25DS = 1;
  return next;
}

// Entry 3.
Step Save(Game& g, Step next) {
  Colour(g, 12);
  At(g, 18, 32, "SAVING GAME");
  SaveGame(g);
  Blanks(g, 18, 32, 32);
  Colour(g, 7);
  return next;
}

// Entry 4: on the screen only; the next entry into room 14 draws the door again.
Step OpenDoor14(Game& g, Step next) {
  Colour(g, 12);
  At(g, 18, 32, "OK!");
  WaitForKey(g);
  Colour(g, 7);
  Blanks(g, 18, 32, 3);
  Blanks(g, 1, 11, 1);
  PlayOkTune(g);
  return next;
}

// Entry 5: the magic belt appears, to be taken by walking onto it.
Step UseHammer(Game& g, Step next) {
  Colour(g, 12);
  At(g, 18, 32, "OK!");
  PlayOkTune(g);
  WaitForKey(g);
  Colour(g, 7);
  Blanks(g, 18, 32, 3);
  Colour(g, 14);
  At(g, 4, 4, "\xE0");
  return next;
}

// Entry 6: the "OK!" stays until the message line is next erased.
Step OpenDoor38(Game& g, Step next) {
  PlayOkTune(g);
  Colour(g, 12);
  At(g, 18, 32, "OK!");
  Colour(g, 7);
  WaitForKey(g);
  g.state.R38DS = 1;
  Blanks(g, 6, 10, 1);
  Blanks(g, 7, 10, 1);
  return next;
}

// Entry 7: the figure of room 59 takes the food (carried or not) and gives a key.
Step PutFoodDown(Game& g, Step next) {
  GameState& s = g.state;
  PlayOkTune(g);
  Colour(g, 12);
  At(g, 18, 32, "OK!");
  WaitForKey(g);
  Colour(g, 7);
  Blanks(g, 18, 32, 4);
  s.R59DS = 1;
  Blanks(g, 5, 1, 1);
  s.KS += 1;
  PrintKeysLine(g);
  return next;
}

// Entry 8: each use takes a bomb, also once the wall is gone.
Step UseBomb(Game& g, Step next) {
  GameState& s = g.state;
  Colour(g, 12);
  At(g, 18, 32, "OK !");
  PlayOkTune(g);
  WaitForKey(g);
  Colour(g, 7);
  Blanks(g, 18, 32, 4);
  Blanks(g, 6, 6, 1);
  Blanks(g, 7, 6, 1);
  s.BMB -= 1;
  PrintBombsLine(g);
  s.R54DS = 1;
  return next;
}

// Entry 9: each use takes a key, also once the barrier is open.
Step OpenBarrier51(Game& g, Step next) {
  GameState& s = g.state;
  PlayOkTune(g);
  Colour(g, 12);
  At(g, 18, 32, " OK !");
  WaitForKey(g);
  Colour(g, 7);
  Blanks(g, 18, 32, 5);
  s.KS -= 1;
  PrintKeysLine(g);
  Blanks(g, 5, 11, 4);
  s.R51DS = 1;
  return next;
}

// Entry 10: on the screen only; room entry draws the door of room 41 again.
Step OpenDoor41(Game& g, Step next) {
  PlayOkTune(g);
  Colour(g, 12);
  At(g, 18, 32, "OK !");
  WaitForKey(g);
  Blanks(g, 18, 32, 4);
  Colour(g, 7);
  Blanks(g, 6, 15, 1);
  Blanks(g, 7, 15, 1);
  return next;
}

// Entry 11: on the screen only.
Step OpenDoor5(Game& g, Step next) {
  PlayOkTune(g);
  Colour(g, 12);
  At(g, 18, 32, "OK !");
  WaitForKey(g);
  Colour(g, 7);
  Blanks(g, 18, 32, 5);
  Blanks(g, 1, 11, 1);
  Blanks(g, 2, 11, 1);
  return next;
}

// Entry 12: no message, no wait and no magic key needed; three cells of each door row go.
Step UseMagigKey(Game& g, Step next) {
  PlayOkTune(g);
  Blanks(g, 6, 15, 3);
  Blanks(g, 7, 15, 3);
  return next;
}

// Entry 13: the dialog reads LU_TEXT to tell the three apart.
Step Settings(Game& g, Step next) {
  SettingsCommand(g);
  return next;
}

constexpr Condition Is(float GameState::*var, float value) {
  return {var, Condition::Op::kEq, value};
}
constexpr Condition Above(float GameState::*var, float value) {
  return {var, Condition::Op::kAbove, value};
}

using S = GameState;

// Tried in this order; the first entry whose room, conditions and a phrasing all hold is
// carried out. A phrasing may stand in several entries: a later one serves it when an earlier
// one's room or condition fails.
constexpr Command kCommandTable[] = {
    {1, kAnyRoom, {}, {"RESTART", "RESTART GAME"}, Restart, Step::Main1130},
    {2, 20, {Is(&S::R20KS, 0)}, {"GET KEY", "GET THE KEY"}, GetKey, Step::Main1130},
    {3, kAnyRoom, {}, {"SAVE", "SAVE GAME"}, Save, Step::Main1130},
    {4, 14, {}, {"OPEN DOOR", "OPEN THE DOOR", "PLEASE OPEN THE DOOR"}, OpenDoor14, Step::Main1130},
    {5,
     22,
     {Is(&S::R22BL, 0), Is(&S::R23HA, 1)},
     {"USE HAMMER", "USE THE HAMMER"},
     UseHammer,
     Step::Main1130},
    {6,
     38,
     {Is(&S::R22BL, 1), Is(&S::R38DS, 0)},
     {"OPEN DOOR", "OPEN THE DOOR"},
     OpenDoor38,
     Step::Main1130},
    {7,
     59,
     {Is(&S::R59DS, 0)},
     {"PUT FOOD DOWN", "PUT THE FOOD DOWN"},
     PutFoodDown,
     Step::Main1130},
    {8, 54, {Above(&S::BMB, 0)}, {"USE BOMB", "USE THE BOMB"}, UseBomb, Step::Main1130},
    {9, 51, {Above(&S::KS, 0)}, {"OPEN DOOR", "OPEN THE DOOR"}, OpenBarrier51, Step::Main1130},
    {10,
     41,
     {Is(&S::MAKEY, 1)},
     {"OPEN DOOR", "OPEN THE DOOR", "USE MAGIC KEY", "USE KEY OF MAGIC"},
     OpenDoor41,
     Step::Main1130},
    {11, 5, {}, {"OPEN DOOR", "OPEN THE DOOR"}, OpenDoor5, Step::Main1130},
    {12, 41, {}, {"USE MAGIG KEY"}, UseMagigKey, Step::Main1130},
    {13, kAnyRoom, {}, {"SET $(?1", "SET $(?2", "SET $(?3"}, Settings, Step::Main1140},
};

// Thirteen entries in their order, each with a phrasing, and every phrasing a line that the
// editor can produce: at most 20 characters of ALPHA, opened by a key above "9".
constexpr bool CommandTableHolds() {
  if (std::size(kCommandTable) != 13) return false;
  int entry = 0;
  for (const Command& command : kCommandTable) {
    if (command.entry != ++entry || command.phrasings[0].empty()) return false;
    for (const std::string_view& phrasing : command.phrasings) {
      if (phrasing.size() > static_cast<std::size_t>(kLENMAX)) return false;
      if (!phrasing.empty() && static_cast<unsigned char>(phrasing[0]) <= '9') return false;
      for (char c : phrasing) {
        if (kALPHA.find(c) == std::string_view::npos) return false;
      }
    }
  }
  return true;
}
static_assert(CommandTableHolds());

bool Fits(const Command& command, const GameState& s) {
  if (command.room != kAnyRoom && s.NR != static_cast<float>(command.room)) return false;
  for (const Condition& condition : command.conditions) {
    if (!condition.Holds(s)) return false;
  }
  for (const std::string_view& phrasing : command.phrasings) {
    // The whole line, blanks and all: no trimming and no partial match.
    if (!phrasing.empty() && phrasing == s.LU_TEXT) return true;
  }
  return false;
}

Step Refuse(Game& g) {
  Blanks(g, 22, 32, 32);
  Colour(g, 20);
  At(g, 18, 32, "WHAT WOULD YOU LIKE TO DO ?");
  return Step::Main1130;
}

}  // namespace

std::span<const Command> CommandTable() {
  return kCommandTable;
}

Step HandleTypedCommand(Game& g) {
  if (!ReadCommandLine(g)) return Step::Main1010;
  g.state.LU_TEXT = UpperCase(g.state.INTU);
  Blanks(g, 18, 32, 40);
  for (const Command& command : kCommandTable) {
    if (Fits(command, g.state)) return command.carry_out(g, command.next);
  }
  return Refuse(g);
}

}  // namespace game
