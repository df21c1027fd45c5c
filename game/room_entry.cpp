/*
 * Builds the screen of the room in NR. EnterRoom clears the field, prints the map, then walks the
 * overlay table, where a row for this room whose tests all hold prints objects, places the demon
 * or runs an event. Table order counts, since a later row prints over an earlier one: in room 59 a
 * column of doors is drawn first and may then be blanked.
 */
#include "game/room_entry.hpp"

#include <cmath>

#include "common/number.hpp"
#include "game/pickups.hpp"

namespace game {
namespace {

constexpr int kRowLength = 30;

// 60 rooms have steps, 18 of them a demon, each exactly one, and every demon room's row
// stands in the demon table.
constexpr bool TableKeysHold() {
  int rooms = 0;
  int last = -1;
  for (const OverlayStep& step : kRoomOverlayTable) {
    // Rooms must not decrease, so counting the changes of room number below counts distinct rooms.
    if (step.room < last || step.room < 0 || step.room >= kRoomCount) return false;
    if (step.room != last) ++rooms;
    last = step.room;
  }
  if (rooms != 60) return false;
  for (const RoomDemon& demon : kRoomDemonTable) {
    int entries = 0;
    for (const OverlayStep& step : kRoomOverlayTable) {
      entries += step.action == Action::kDemon && step.room == demon.room;
    }
    if (entries != 1) return false;
  }
  int demon_steps = 0;
  for (const OverlayStep& step : kRoomOverlayTable) demon_steps += step.action == Action::kDemon;
  // With one step found for each demon row, equal totals leave no demon step without a row.
  return demon_steps == static_cast<int>(std::size(kRoomDemonTable));
}
static_assert(std::size(kRoomDemonTable) == 18);
static_assert(TableKeysHold());

// An unused test holds, so it cannot stop a step; its null variable is not touched.
bool Holds(Game& g, const Test& test) {
  const GameState& s = g.state;
  switch (test.op) {
    case Op::kNone:
      return true;
    case Op::kEq:
      return s.*test.var == test.value;
    case Op::kNe:
      return s.*test.var != test.value;
    case Op::kLt:
      return s.*test.var < test.value;
    case Op::kScreenIs:
      return static_cast<float>(g.console.ScreenCharAt(test.row, test.column)) == test.value;
  }
  return false;
}

void PlaceDemon(Game& g) {
  GameState& s = g.state;
  for (const RoomDemon& demon : kRoomDemonTable) {
    if (s.NR != static_cast<float>(demon.room)) continue;
    s.DEMON = 1;
    s.DEMON_GLYPH = std::string(1, demon.glyph);
    s.DEMONY = static_cast<float>(demon.row);
    s.DEMONX = static_cast<float>(demon.column);
    s.DEMCOL = static_cast<float>(demon.colour);
    return;
  }
}

void RunEvent(Game& g, Action action) {
  GameState& s = g.state;
  switch (action) {
    // The table runs this with exactly one key, so KS drops to 0. R25DS then keeps the door row
    // from printing on later entries, though KS is no longer 1.
    case Action::kKeyUse:
      g.console.Beep();
      s.KS -= 1;
      PrintKeysLine(g);
      s.R25DS = 1;
      break;
    case Action::kKeyEvent:
      // The table tests SPECO for 0, so setting it keeps the event from running again.
      s.SPECO = 1;
      g.console.Beep();
      // The key of room 12 may have gone elsewhere already; the count never goes below 0.
      if (s.KS >= 1) s.KS -= 1;
      PrintKeysLine(g);
      break;
    case Action::kMagicKey:
      PlayOkTune(g);
      s.MAKEY = 1;
      g.console.Locate(14, 40);
      g.console.PrintText("MAGIC KEY", true);
      break;
    case Action::kPrint:
    case Action::kDemon:
      break;
  }
}

void RunStep(Game& g, const OverlayStep& step) {
  for (const Test& test : step.tests) {
    if (!Holds(g, test)) return;
  }
  if (step.action == Action::kDemon) return PlaceDemon(g);
  if (step.action != Action::kPrint) return RunEvent(g, step.action);
  common::Console& c = g.console;
  // A colour of -1 prints in whatever colour is in force.
  if (step.colour >= 0) c.SetColour(step.colour, 0);
  for (const Print& print : step.prints) {
    // The first empty text ends the list, so unused slots must come last.
    if (print.text.empty()) break;
    if (print.colour >= 0) c.SetColour(print.colour, 0);
    // Copies are joined and printed in one go: four doors at column 11 fill columns 11 to 14.
    std::string text;
    for (int i = 0; i < print.times; ++i) text += print.text;
    c.Locate(print.row, print.column);
    c.PrintText(text, true);
  }
  if (step.after == After::kSeven) c.SetColour(7, 0);
}

// The map of room NR; an index outside the rooms goes to the run-time error report.
std::string RoomMap(Game& g) {
  const float nr = g.state.NR;
  const float index = std::nearbyint(nr);
  // Written as a negated range so that a NaN, which fails both comparisons, is refused too.
  if (!(index >= 0 && index < kRoomCount)) {
    g.console.RuntimeError("Subscript out of range");
    return {};
  }
  return g.state.ROOM[static_cast<std::size_t>(index)];
}

}  // namespace

void PrintKeysLine(Game& g) {
  PrintCounterLine(g, 7, kKeysLabel, g.state.KS);
}

void RunRoomOverlay(Game& g) {
  for (const OverlayStep& step : kRoomOverlayTable) {
    if (g.state.NR == static_cast<float>(step.room)) RunStep(g, step);
  }
}

Step EnterRoom(Game& g) {
  common::Console& c = g.console;
  GameState& s = g.state;
  // Clears the old room first, as a short map row covers just part of its line.
  for (int row = 1; row <= 14; ++row) {
    c.Locate(row, 1);
    c.PrintText(std::string(kRowLength, ' '), true);
  }
  // Must precede the overlay, which sets it to 1 in demon rooms; elsewhere the last room's demon
  // would stay active.
  s.DEMON = 0;
  s.WAHLROOM = RoomMap(g);
  c.SetColour(common::IntegerArgument(s.RAUMCOL), 0);
  c.Locate(18, 32);
  c.PrintText(std::string(39, ' '), true);
  c.Locate(22, 32);
  c.PrintText(std::string(30, ' '), true);
  // The order is that of the screen rows, top to bottom.
  std::string GameState::*const rows[] = {
      &GameState::AA, &GameState::BB, &GameState::CC, &GameState::DD, &GameState::EE,
      &GameState::FF, &GameState::GG, &GameState::HH, &GameState::II, &GameState::JJ,
      &GameState::KK, &GameState::LL, &GameState::MM, &GameState::NN};
  // Row 1 takes map characters 0 to 29, row 14 takes 390 to 419.
  for (int row = 1; row <= 14; ++row) {
    // A short map gives short or empty rows; nothing past its end is read.
    const std::size_t start = static_cast<std::size_t>(kRowLength * (row - 1));
    std::string& text = s.*rows[row - 1];
    text = start < s.WAHLROOM.size() ? s.WAHLROOM.substr(start, kRowLength) : std::string();
    c.Locate(row, 1);
    c.PrintText(text, true);
  }
  // Overlay rows without a colour of their own rely on this one, not the room's.
  c.SetColour(7, 0);
  s.Z = '\xAC';
  RunRoomOverlay(g);
  return Step::Main1000;
}

}  // namespace game
