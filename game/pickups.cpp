#include "game/pickups.hpp"

#include <iterator>

#include "common/number.hpp"
#include "game/start_up.hpp"

namespace game {
namespace {

// What a row of the pick-up table does once its test holds.
enum class Take {
  kItem,            // flags and counter, the panel text, then the tune
  kTuneFirst,       // the magic belt: its name appears only when the tune has ended
  kWoodenBox,       // a hundred silver coins and one gold coin
  kMine,            // a life lost, the figure back at (11, 11), a key awaited
  kHeart,           // a life gained; the same move key goes on
  kSilverCoinRule,  // no match: R20DS once seven coins are held, and the tests go on
};

constexpr int kAnyRoom = -1;

struct Pickup {
  int test;  // the test's number; 0 for the silver-coin rule
  int room;
  int code;  // the character read back at the player's cell
  Take take;
  float GameState::*flag = nullptr;
  float GameState::*also = nullptr;     // a second flag set with the first
  float GameState::*counter = nullptr;  // counted up by one
  // The panel cell of the text; for a heart, its own cell, where the player must stand.
  int row = 0;
  int column = 0;
  std::string_view text = {};  // the name, or the counter line's label
};

using S = GameState;

constexpr Pickup Item(int test, int room, int code, float S::*flag, int row, int column,
                      std::string_view text, float S::*also = nullptr) {
  return {test, room, code, Take::kItem, flag, also, nullptr, row, column, text};
}
constexpr Pickup Counter(int test, int room, int code, float S::*flag, float S::*counter, int row,
                         const char* label) {
  return {test, room, code, Take::kItem, flag, nullptr, counter, row, 40, label};
}
constexpr Pickup Heart(int test, float S::*flag, int row, int column) {
  return {test, 5, 3, Take::kHeart, flag, nullptr, nullptr, row, column, {}};
}

// Tested in this order; the first row that holds runs.
constexpr Pickup kPickups[] = {
    // clang-format off
    Item(1, 36, 197, &S::R36SW, 4, 40, "SWORD"),
    Item(2, 83, 6, &S::R83LP, 5, 40, "LAMP", &S::R32DS),
    Counter(3, 84, 248, &S::R84SC, &S::SC, 6, kSilverCoinsLabel),
    Counter(4, 88, 248, &S::R88SC, &S::SC, 6, kSilverCoinsLabel),
    Counter(5, 89, 248, &S::R89SC, &S::SC, 6, kSilverCoinsLabel),
    Counter(6, 90, 248, &S::R90SC, &S::SC, 6, kSilverCoinsLabel),
    Counter(7, 91, 248, &S::R91SC, &S::SC, 6, kSilverCoinsLabel),
    Counter(8, 99, 248, &S::R99SC, &S::SC, 6, kSilverCoinsLabel),
    Counter(9, 34, 248, &S::R34SC, &S::SC, 6, kSilverCoinsLabel),
    {0, kAnyRoom, 0, Take::kSilverCoinRule},
    Counter(10, 12, 190, &S::R12KS, &S::KS, 7, kKeysLabel),
    Item(11, 23, 231, &S::R23HA, 9, 40, "HAMMER"),
    {12, 22, 224, Take::kTuneFirst, &S::R22BL, nullptr, nullptr, 10, 40, "MAGIC BELT"},
    Item(13, 30, 121, &S::R30FG, 6, 63, "FANCY GOBLET"),
    Item(14, 30, 236, &S::R30RR, 13, 63, "RED RING"),
    Item(15, 27, 222, &S::R48RC, 11, 63, "RED CANDLE"),
    Item(16, 26, 240, &S::R26SB, 9, 63, "SILVER BARS"),
    Item(17, 54, 233, &S::R54HT, 11, 40, "FOOD"),
    {18, 49, 223, Take::kWoodenBox, &S::R49WB, nullptr, nullptr, 12, 40, "WOODEN BOX"},
    Item(19, 56, 222, &S::R56WD, 4, 63, "WOOD"),
    Item(20, 40, 155, &S::R40HH, 5, 63, "HELMET", &S::R10DS),
    Item(21, 48, 232, &S::R53HG, 7, 63, "HOURGLASS   "),
    Item(22, 9, 179, &S::R05MW, 8, 63, "MAGIC WAND"),
    Item(23, 54, 58, &S::R54RY, 10, 63, "RUBYS"),
    Item(24, 48, 222, &S::R48RC, 11, 63, "RED CANDLE"),
    Item(25, 2, 222, &S::R02BC, 12, 63, "BLUE CANDLE"),
    Item(26, 4, 238, &S::R04SH, 14, 63, "SHIELD"),
    {27, kAnyRoom, 172, Take::kMine},
    Heart(28, &S::R51H, 3, 15),
    Heart(29, &S::R52H, 3, 29),
    Heart(30, &S::R53H, 4, 18),
    Heart(31, &S::R54H, 4, 26),
    Heart(32, &S::R55H, 6, 18),
    Heart(33, &S::R56H, 6, 26),
    Heart(34, &S::R57H, 8, 18),
    Heart(35, &S::R58H, 8, 26),
    Heart(36, &S::R59H, 10, 15),
    Heart(37, &S::R510H, 10, 29),
    // clang-format on
};

// Tests 1 to 37 in order with the rule between 9 and 10; every item row sets a flag and
// writes a text, every heart has a flag of its own.
constexpr bool TableKeysHold() {
  int next = 1;
  int items = 0;
  int hearts = 0;
  for (std::size_t i = 0; i < std::size(kPickups); ++i) {
    const Pickup& p = kPickups[i];
    if (p.take == Take::kSilverCoinRule) {
      if (i == 0 || kPickups[i - 1].test != 9) return false;
      continue;
    }
    if (p.test != next++) return false;
    if (p.take == Take::kHeart) {
      if (p.flag == nullptr) return false;
      for (std::size_t j = 0; j < i; ++j) {
        if (kPickups[j].take == Take::kHeart && kPickups[j].flag == p.flag) return false;
      }
      ++hearts;
    } else if (p.take != Take::kMine) {
      if (p.flag == nullptr || p.text.empty() || p.room == kAnyRoom) return false;
      ++items;
    }
  }
  return next == 38 && items == 26 && hearts == 10;
}
static_assert(std::size(kPickups) == 38);
static_assert(TableKeysHold());

bool Holds(const GameState& s, const Pickup& p) {
  if (p.room != kAnyRoom && s.NR != static_cast<float>(p.room)) return false;
  if (s.SCRE != static_cast<float>(p.code)) return false;
  if (p.take != Take::kHeart) return true;
  return s.L == static_cast<float>(p.row) && s.H == static_cast<float>(p.column);
}

void SetFlags(GameState& s, const Pickup& p) {
  s.*p.flag = 1;
  if (p.also) s.*p.also = 1;
}

void PrintPanelText(Game& g, const Pickup& p) {
  if (p.counter) return PrintCounterLine(g, p.row, p.text, g.state.*p.counter);
  g.console.PrintText(p.text, true);
}

Step TakeWoodenBox(Game& g, const Pickup& p) {
  common::Console& c = g.console;
  GameState& s = g.state;
  SetFlags(s, p);
  c.Locate(p.row, p.column);
  c.PrintText(p.text, true);
  PlayOkTune(g);
  for (int t = 1; t <= 100; ++t) {
    c.PlayTone(500, 1);
    c.PlayTone(600, 0.2f);
    s.SC += 1;
    PrintCounterLine(g, 6, kSilverCoinsLabel, s.SC);
  }
  c.PlayTone(3000, 2);
  s.GC += 1;
  PrintCounterLine(g, 13, kGoldCoinsLabel, s.GC);
  s.R6DS = 1;
  return Step::Main1110;
}

// The mine stays where it is, invisible, and goes off at every step onto it.
Step StepOnMine(Game& g) {
  common::Console& c = g.console;
  GameState& s = g.state;
  c.SetColour(0, 0);
  c.Locate(common::IntegerArgument(s.L), common::IntegerArgument(s.H));
  c.PrintText("\xAC", true);
  c.PlayTone(37, 1);
  c.SetColour(common::IntegerArgument(s.MAN), 0);
  s.L = 11;
  s.H = 11;
  c.Locate(11, 11);
  c.PrintText("\x05", true);
  c.Locate(18, 32);
  c.SetColour(14, 0);
  c.PrintText("YOU STEPPT IN A MINE AND LOST ONE LIFE", true);
  LoseLife(g);
  s.X = c.WaitKey();
  c.Locate(18, 32);
  c.PrintText(std::string(39, ' '), true);
  // The key goes on as the key of the next pass.
  return Step::Main1030;
}

Step RunRow(Game& g, const Pickup& p) {
  common::Console& c = g.console;
  GameState& s = g.state;
  switch (p.take) {
    case Take::kItem:
      SetFlags(s, p);
      if (p.counter) s.*p.counter += 1;
      c.Locate(p.row, p.column);
      PrintPanelText(g, p);
      PlayOkTune(g);
      return Step::Main1110;
    case Take::kTuneFirst:
      SetFlags(s, p);
      c.Locate(p.row, p.column);
      PlayOkTune(g);
      PrintPanelText(g, p);
      return Step::Main1110;
    case Take::kWoodenBox:
      return TakeWoodenBox(g, p);
    case Take::kMine:
      return StepOnMine(g);
    case Take::kHeart:
      PlayOkTune(g);
      GainLife(g);
      s.*p.flag = 1;
      // The same move key is handled again: it blanks the heart and carries the figure on.
      return Step::Main1030;
    case Take::kSilverCoinRule:
      break;
  }
  return Step::BlockedMove;
}

}  // namespace

void PrintCounterLine(Game& g, int row, std::string_view label, float count) {
  g.console.Locate(row, 40);
  g.console.PrintText(label, false);
  g.console.PrintNumber(count, true);
}

Step CheckPickup(Game& g) {
  GameState& s = g.state;
  s.SCRE = static_cast<float>(
      g.console.ScreenCharAt(common::IntegerArgument(s.L), common::IntegerArgument(s.H)));
  for (const Pickup& p : kPickups) {
    if (p.take == Take::kSilverCoinRule) {
      if (s.SC > 6) s.R20DS = 1;
      continue;
    }
    if (Holds(s, p)) return RunRow(g, p);
  }
  return Step::BlockedMove;
}

void PlayOkTune(Game& g) {
  for (int t = 500; t <= 1000; t += 250) g.console.PlayTone(static_cast<float>(t), 1);
}

void GainLife(Game& g) {
  GameState& s = g.state;
  s.LIVES += 1;
  s.LIVE = HeartsRow(g);
  g.console.SetColour(12, 0);
  g.console.Locate(1, 46);
  g.console.PrintText(s.LIVE, true);
  g.console.SetColour(7, 0);
}

void LoseLife(Game& g) {
  GameState& s = g.state;
  s.LIVES -= 1;
  s.LIVE = HeartsRow(g);
  g.console.SetColour(12, 0);
  g.console.Locate(1, 46);
  // The blank erases the heart that was last in the row.
  g.console.PrintText(s.LIVE, false);
  g.console.PrintText(" ", true);
  g.console.SetColour(7, 0);
}

}  // namespace game
