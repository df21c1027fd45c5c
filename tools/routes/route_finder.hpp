#pragma once

#include <array>
#include <compare>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "game/game_state.hpp"

namespace routes {

// The labyrinth stands in for a room number while the figure is inside it.
inline constexpr int kLabyrinth = -1;

struct Place {
  int room = 0;
  int row = 0;
  int column = 0;
  auto operator<=>(const Place&) const = default;
};

// Moves ('8', '2', '4', '6') and where the figure stands after each.
struct Leg {
  std::vector<char> moves;
  std::vector<Place> places;
};

// Routes over the rooms as the game draws them for one game state: each room is drawn by the
// game's own room entry on a console of its own and read back cell by cell as the play loop
// reads it; exits follow the room-exit lists, passages and the labyrinth's ways in are found by
// letting the game's blocked-move routine take the step.
class RouteFinder {
 public:
  explicit RouteFinder(const game::GameState& state);

  // The fewest moves from `from` whose last one steps onto or into `to` (an item, a marker, a
  // door or a blank cell). Only blank cells are walked over on the way: items, mines and
  // blockers other than passages are kept off. `demon` is where the demon of the first room
  // stands now; demons of other rooms count from their places at entry. Cells beside a demon
  // cost more, its own cell is closed.
  std::optional<Leg> Find(Place from, Place to, std::optional<Place> demon);

  // The room the figure is in as the screen shows it now, with what commands have opened
  // there since entry; the figure's and the demon's cells count as floor.
  void UseField(int room, const std::array<std::array<int, 30>, 14>& field, Place figure,
                std::optional<Place> demon);

  // The cell as drawn (kLabyrinth for the labyrinth).
  int CellAt(int room, int row, int column);
  std::optional<Place> EntryDemon(int room);

 private:
  struct Drawn {
    std::array<std::array<int, 30>, 14> cells{};
    std::optional<Place> demon;
  };
  const Drawn& Room(int room);
  std::optional<Place> Passage(int room, int row, int column, char key);
  // Where one move takes the figure; nullopt where it would not go (or must not).
  std::optional<Place> Move(Place from, char key, Place target, bool& reached);

  game::GameState state_;
  std::map<int, Drawn> rooms_;
  std::map<std::pair<Place, char>, std::optional<Place>> passages_;
};

// The moves as key-script tokens, each followed by a wait of `wait_ms`, `per_line` moves a line.
std::string KeyFragment(const std::vector<char>& moves, int wait_ms, int per_line = 8);

}  // namespace routes

namespace routes {

// What a rehearsal of some keys came to.
struct Rehearsal {
  Place place;             // where the figure stood when the keys ran out
  int contacts = 0;        // demon contacts, each lost life counted as the contacts it took
  bool left_play = false;  // the game ended, or went on at a routine other than the play loop
};

// Plays `keys` on from a game state and play field (as a Probe holds them) with the game's own
// play loop and demon, on a console of its own, from `time_of_day` on.
Rehearsal Rehearse(const game::GameState& state, const std::array<std::array<int, 30>, 14>& field,
                   double time_of_day, const std::string& keys);

}  // namespace routes
