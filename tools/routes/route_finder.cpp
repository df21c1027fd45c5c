/*
 * Finds routes by asking the game's own code: rooms are drawn, and passages tried, in a fresh
 * Sandbox, and the answers are cached. Find runs a cheapest-path search whose steps come from
 * Move, which reads cells through CellAt and tries blockers through Passage. UseField has to come
 * before Find when the current room no longer looks as it did at entry, since the search reads the
 * cached drawing. Rehearse stands apart: it plays keys on from a given state and field and reports
 * where they lead.
 */
#include "tools/routes/route_finder.hpp"

#include <cstdlib>
#include <memory>
#include <queue>
#include <sstream>
#include <string_view>

#include "common/backends/headless.hpp"
#include "common/console.hpp"
#include "common/program_exit.hpp"
#include "game/blocked_moves.hpp"
#include "game/game.hpp"
#include "game/labyrinth.hpp"
#include "game/play_loop.hpp"
#include "game/room_entry.hpp"
#include "game/room_exits.hpp"

namespace routes {
namespace {

constexpr int kBlank = 32;
constexpr int kHDoor = 205;
constexpr int kLabyrinthWall = 178;
constexpr int kLabyrinthBlock = 219;
constexpr int kBump = '?';

// A game of its own on a console of its own: nothing it does reaches the run being planned.
struct Sandbox {
  // Members are built in the order they are declared, and each refers to earlier ones: the backend
  // to out, the console to the backend, the game to the console and clock. The script is empty, so
  // game code that waits for a key leaves by ProgramExit.
  explicit Sandbox(const game::GameState& state)
      : backend({}, {}, out),
        console(backend, {".", false}),
        clock(game::MakeDemonClock(game::BuildKind::kText)),
        g{console, game::BuildKind::kText, *clock, state} {}
  std::ostringstream out;
  common::HeadlessBackend backend;
  common::Console console;
  std::unique_ptr<game::DemonClock> clock;
  game::Game g;
};

struct Delta {
  char key;
  int rows;
  int columns;
};
constexpr Delta kDeltas[] = {{'8', -1, 0}, {'2', 1, 0}, {'4', 0, -1}, {'6', 0, 1}};

std::optional<int> ExitTo(std::span<const game::Exit> list, int room) {
  for (const game::Exit& exit : list) {
    if (exit.from == room) return exit.to;
  }
  return std::nullopt;
}

// The cast to unsigned char matters for codes above 127, which would compare as negative numbers
// where char is signed.
bool IsBlocker(int code) {
  if (code == kHDoor) return true;
  for (const char c : std::string_view(game::kLUCAMA)) {
    if (static_cast<unsigned char>(c) == code) return true;
  }
  return false;
}

// Numbers every cell for the search arrays, 420 to a room. The labyrinth, room -1, takes the first
// block, which is why rooms are shifted by one: room 2, row 3, column 4 gives (3 * 14 + 2) * 30 +
// 3 = 1323.
int Index(const Place& p) {
  return ((p.room + 1) * 14 + (p.row - 1)) * 30 + (p.column - 1);
}

}  // namespace

RouteFinder::RouteFinder(const game::GameState& state) : state_(state) {}

// Draws a room on first use and keeps it. If the game exits while drawing, whatever reached the
// screen by then is still read back and cached.
const RouteFinder::Drawn& RouteFinder::Room(int room) {
  auto it = rooms_.find(room);
  if (it != rooms_.end()) return it->second;
  Sandbox box(state_);
  Drawn drawn;
  try {
    if (room == kLabyrinth) {
      game::EnterLabyrinth(box.g);
    } else {
      box.g.state.NR = static_cast<float>(room);
      game::EnterRoom(box.g);
      if (box.g.state.DEMON == 1) {
        drawn.demon =
            Place{room, static_cast<int>(box.g.state.DEMONY), static_cast<int>(box.g.state.DEMONX)};
      }
    }
  } catch (const common::ProgramExit&) {
  }
  for (int row = 1; row <= 14; ++row) {
    for (int column = 1; column <= 30; ++column) {
      drawn.cells[row - 1][column - 1] = box.console.ScreenCharAt(row, column);
    }
  }
  return rooms_.emplace(room, drawn).first->second;
}

// Replaces the cached drawing of the room, demon included. Find walks over blanks alone, so zero
// cells and the cells under the figure and demon are turned into blanks here; otherwise they would
// block the way.
void RouteFinder::UseField(int room, const std::array<std::array<int, 30>, 14>& field, Place figure,
                           std::optional<Place> demon) {
  Drawn drawn;
  drawn.cells = field;
  for (auto& row : drawn.cells) {
    for (int& cell : row) {
      if (cell == 0) cell = kBlank;
    }
  }
  for (const std::optional<Place>& p : {std::optional<Place>(figure), demon}) {
    if (p && p->row >= 1 && p->row <= 14 && p->column >= 1 && p->column <= 30)
      drawn.cells[p->row - 1][p->column - 1] = kBlank;
  }
  drawn.demon = demon;
  rooms_[room] = drawn;
}

int RouteFinder::CellAt(int room, int row, int column) {
  return Room(room).cells[row - 1][column - 1];
}

std::optional<Place> RouteFinder::EntryDemon(int room) {
  return Room(room).demon;
}

// Tries the step in a new sandbox, because the blocked-move routine changes the game it runs on.
// Shut ways are cached as nullopt too, so they are not tried again.
std::optional<Place> RouteFinder::Passage(int room, int row, int column, char key) {
  const auto id = std::make_pair(Place{room, row, column}, key);
  if (auto it = passages_.find(id); it != passages_.end()) return it->second;
  std::optional<Place> to;
  Sandbox box(state_);
  game::GameState& s = box.g.state;
  try {
    s.NR = static_cast<float>(room);
    game::EnterRoom(box.g);
    // As the play loop hands over: the figure on the marker's cell, the marker read back.
    s.L = static_cast<float>(row);
    s.H = static_cast<float>(column);
    s.LU = static_cast<float>(box.console.ScreenCharAt(row, column));
    s.X = std::string(1, key);
    const game::Step next = game::BlockedMove(box.g);
    // EnterRoom with the room number unchanged does not count as a passage.
    if (next == game::Step::EnterRoom && s.NR != static_cast<float>(room)) {
      to = Place{static_cast<int>(s.NR), static_cast<int>(s.L), static_cast<int>(s.H)};
    } else if (next == game::Step::EnterLabyrinth) {
      to = Place{kLabyrinth, static_cast<int>(s.L), static_cast<int>(s.H)};
    }
  } catch (const common::ProgramExit&) {
    // A message waits for a key: the way is shut.
  }
  passages_.emplace(id, to);
  return to;
}

// Sets reached when the move hits the target. The returned place can then differ from the target:
// a bump gives back from, and a passage gives its far end.
std::optional<Place> RouteFinder::Move(Place from, char key, Place target, bool& reached) {
  reached = false;
  int dr = 0;
  int dc = 0;
  for (const Delta& d : kDeltas) {
    if (d.key == key) {
      dr = d.rows;
      dc = d.columns;
    }
  }
  Place to{from.room, from.row + dr, from.column + dc};
  if (from.room == kLabyrinth) {
    const int code = CellAt(kLabyrinth, to.row, to.column);
    if (code == kLabyrinthWall) return std::nullopt;
    // A block is passable only where the teleport table lists its cell; the figure then lands on
    // the table's destination.
    if (code == kLabyrinthBlock) {
      for (const game::Teleport& t : game::kTeleportTable) {
        if (t.row == to.row && t.column == to.column)
          return Place{kLabyrinth, t.to_row, t.to_column};
      }
      return std::nullopt;
    }
    for (const game::LabyrinthExit& exit : game::kLabyrinthExits) {
      if (exit.row == to.row && exit.column == to.column) {
        // Labyrinth exits put the figure at row 5, column 5 of their room, so the target is
        // compared with that cell and not with the exit's own.
        to = Place{exit.room, 5, 5};
        reached = to == target;
        return to;
      }
    }
    return to;
  }
  // Crossing an edge keeps the other coordinate and wraps this one: '8' from row 1, column 7
  // arrives at row 14, column 7 of the northern room.
  std::optional<int> next_room;
  if (to.row < 1) {
    next_room = ExitTo(game::kExitNorth, from.room);
    to.row = 14;
  } else if (to.row > 14) {
    next_room = ExitTo(game::kExitSouth, from.room);
    to.row = 1;
  } else if (to.column < 1) {
    next_room = ExitTo(game::kExitWest, from.room);
    to.column = 30;
  } else if (to.column > 30) {
    next_room = ExitTo(game::kExitEast, from.room);
    to.column = 1;
  } else {
    const int code = CellAt(from.room, to.row, to.column);
    // Tested before the target is, so a wall can never be a goal.
    if (game::IsWall(code)) return std::nullopt;
    reached = to == target;
    if (IsBlocker(code)) {
      if (reached) {
        // Bumped into: the figure stays, or a passage takes it on.
        if (code == kBump) return from;
        return Passage(from.room, to.row, to.column, key).value_or(from);
      }
      if (code == kBump) return std::nullopt;
      return Passage(from.room, to.row, to.column, key);
    }
    // Anything not blank, such as an item, may be stepped on only as the target, never on the way.
    if (code == kBlank || reached) return to;
    return std::nullopt;
  }
  // An edge with no exit in the list would end the game on its error screen.
  if (!next_room) return std::nullopt;
  to.room = *next_room;
  reached = to == target;
  return to;
}

// Dijkstra's search by cost, not by plain move count. Since the goal is recorded only by a move,
// starting on the target yields a route that steps off and returns, not an empty one.
std::optional<Leg> RouteFinder::Find(Place from, Place to, std::optional<Place> demon) {
  const int states = (game::kRoomCount + 1) * 14 * 30;
  std::vector<int> cost(states, -1);
  std::vector<int> before(states, -1);
  std::vector<char> key_of(states, 0);
  std::vector<Place> place_of(states);
  std::optional<Place> goal_place;
  int goal = -1;
  using Entry = std::pair<int, int>;
  std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
  // Reaching the target ends the search; a bump leaves the figure where it was, so the goal
  // is kept apart from the cells.
  const int goal_index = states;
  cost.resize(states + 1, -1);
  before.resize(states + 1, -1);
  key_of.resize(states + 1, 0);
  place_of.resize(states + 1);
  cost[Index(from)] = 0;
  place_of[Index(from)] = from;
  open.push({0, Index(from)});
  // The given demon overrides the entry one whenever the path is in the starting room; without it,
  // that room also falls back to its entry demon.
  const auto demon_of = [&](int room) -> std::optional<Place> {
    if (room == from.room && demon) return demon;
    if (room == kLabyrinth) return std::nullopt;
    return EntryDemon(room);
  };
  while (!open.empty()) {
    const auto [c, at] = open.top();
    open.pop();
    // Cheaper finds are pushed again without removing the old entry, so outdated entries are
    // skipped here.
    if (c != cost[at]) continue;
    if (at == goal_index) {
      goal = at;
      break;
    }
    const Place here = place_of[at];
    for (const Delta& d : kDeltas) {
      bool reached = false;
      const std::optional<Place> next = Move(here, d.key, to, reached);
      if (!next) continue;
      int step = 1;
      // A step beside the demon costs 1 + 40 = 41, at distance two 9 and at three 3, so a detour
      // of up to 40 ordinary steps beats one step beside it. The final move is exempt, which keeps
      // a target near or under the demon reachable.
      if (const auto dm = demon_of(next->room); dm && !reached) {
        const int distance = std::abs(dm->row - next->row) + std::abs(dm->column - next->column);
        if (distance == 0) continue;
        if (distance == 1) step += 40;
        if (distance == 2) step += 8;
        if (distance == 3) step += 2;
      }
      const int index = reached ? goal_index : Index(*next);
      const int total = c + step;
      if (cost[index] >= 0 && cost[index] <= total) continue;
      cost[index] = total;
      before[index] = at;
      key_of[index] = d.key;
      place_of[index] = *next;
      open.push({total, index});
    }
  }
  if (goal < 0) return std::nullopt;
  goal_place = place_of[goal];
  Leg leg;
  // Walks back from the goal slot to the start, inserting at the front so that moves and places
  // come out in playing order.
  for (int at = goal; at != Index(from); at = before[at]) {
    leg.moves.insert(leg.moves.begin(), key_of[at]);
    leg.places.insert(leg.places.begin(), place_of[at]);
  }
  return leg;
}

// With 10 moves and per_line 8, lines end after the 8th and the 10th. per_line must not be zero,
// as it is a divisor.
std::string KeyFragment(const std::vector<char>& moves, int wait_ms, int per_line) {
  std::string out;
  for (std::size_t i = 0; i < moves.size(); ++i) {
    out += "\"";
    out += moves[i];
    out += "\" WAIT:" + std::to_string(wait_ms);
    out += (i + 1) % static_cast<std::size_t>(per_line) == 0 || i + 1 == moves.size() ? "\n" : " ";
  }
  return out;
}

}  // namespace routes

namespace routes {

// Rebuilds the screen from field, then enters at the play loop's step so that the given state
// carries on. Keys that do not parse are played as an empty script.
Rehearsal Rehearse(const game::GameState& state, const std::array<std::array<int, 30>, 14>& field,
                   double time_of_day, const std::string& keys) {
  std::ostringstream out;
  auto script = common::ParseKeyScript(keys, nullptr);
  // Seconds become whole microseconds; the cast drops any fraction, and the added one keeps the
  // start from falling before time_of_day.
  common::HeadlessBackend backend(script.value_or(std::vector<common::ScriptItem>{}),
                                  {static_cast<std::int64_t>(time_of_day * 1'000'000.0) + 1, 0},
                                  out);
  common::Console console(backend, {".", false});
  auto clock = game::MakeDemonClock(game::BuildKind::kText);
  game::Game g{console, game::BuildKind::kText, *clock, state};
  // The clock learns its delay from an arming; the deadline stays the one the run had.
  clock->ArmAtDefaults(console, g.state);
  g.state.DEMNEXT = state.DEMNEXT;
  for (int row = 1; row <= 14; ++row) {
    for (int column = 1; column <= 30; ++column) {
      console.Locate(row, column);
      console.PrintText(std::string(1, static_cast<char>(field[row - 1][column - 1])), true);
    }
  }
  Rehearsal r;
  const float lives = state.LIVES;
  const float contacts = state.VERV;
  game::Step step = game::Step::Main1010;
  try {
    while (step != game::Step::End) step = game::RunStep(g, step);
    r.left_play = true;
  } catch (const common::ProgramExit& exit) {
    r.left_play = exit.kind != common::ProgramExit::Kind::kInputExhausted;
  }
  r.place =
      Place{static_cast<int>(g.state.NR), static_cast<int>(g.state.L), static_cast<int>(g.state.H)};
  // Going from 3 lives with VERV 3 to 2 lives with VERV 1, at VERLETZ 5, gives 1 * 5 + 1 - 3 = 3
  // contacts.
  r.contacts = static_cast<int>((lives - g.state.LIVES) * state.VERLETZ + g.state.VERV - contacts);
  if (g.state.LIVES <= 0) r.left_play = true;
  return r;
}

}  // namespace routes
