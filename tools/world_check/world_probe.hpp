#pragma once

// The game's own routines on a console of their own, asked one question at a time: what does
// room R look like for these flags, and where does this move (or typed line) take the figure?
// Nothing here knows a rule of the game; every answer comes from running the game.

#include <array>
#include <compare>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/console.hpp"
#include "game/demon_clock.hpp"
#include "game/game.hpp"
#include "game/game_state.hpp"
#include "tools/world_check/probe_backend.hpp"

namespace world {

inline constexpr int kFieldRows = 14;
inline constexpr int kFieldColumns = 30;
inline constexpr int kFieldCells = kFieldRows * kFieldColumns;

// A cell of the play field, counted from 1.
struct Spot {
  int row = 0;
  int column = 0;
  auto operator<=>(const Spot&) const = default;
  bool Inside() const {
    return row >= 1 && row <= kFieldRows && column >= 1 && column <= kFieldColumns;
  }
  int Index() const { return (row - 1) * kFieldColumns + column - 1; }
  static Spot At(int index) { return {index / kFieldColumns + 1, index % kFieldColumns + 1}; }
};

// The play field's characters, row 1 first.
using Field = std::array<std::uint8_t, kFieldCells>;

enum class Dir { kNorth, kSouth, kWest, kEast };
inline constexpr Dir kDirs[] = {Dir::kNorth, Dir::kSouth, Dir::kWest, Dir::kEast};
Spot Toward(Spot from, Dir dir);
Dir Opposite(Dir dir);
// The move key: "8", "2", "4" or "6".
char MoveKey(Dir dir);
const char* DirName(Dir dir);

// A game variable and the value it is given on top of a new game.
struct Setting {
  float game::GameState::*var;
  float value;
  bool operator==(const Setting&) const = default;
};
using Flags = std::vector<Setting>;

// A character put on the field after the room is drawn, as a step of the game would.
struct Mark {
  Spot at;
  std::uint8_t ch;
};

struct Drawn {
  Field field{};
  std::optional<Spot> demon;   // the start cell of the room's demon
  bool state_changed = false;  // an entry event changed a saved number (a key used or found)
};

struct MoveResult {
  enum class Kind {
    kStay,       // bounced or blocked: the figure is where it was
    kMoved,      // the figure stands on another cell of the room
    kRoom,       // another room is entered (an exit or a passage); `room`, `at` its arrival
    kLabyrinth,  // the labyrinth starts with the figure at `at`
    kGate,       // the finale gate was walked into
    kExitError,  // an edge without an exit: the internal-error screen
    kStopped,    // anything else (a question, the end of the program)
  };
  Kind kind = Kind::kStay;
  int room = 0;
  Spot at{};
  float lives = 0;  // the change of LIVES
  int waits = 0;    // key waits, i.e. messages shown
  int beeps = 0;
  std::vector<ProbeBackend::Sound> sounds;
  bool state_changed = false;       // a saved number other than the position and the lives changed
  std::vector<Mark> field_changes;  // field cells rewritten, other than by the figure's moves
  // Something happened beyond walking or a silent refusal.
  bool Eventful() const;
};

class Probe {
 public:
  // Starts a new game over this room data file, as start-up does in a folder that holds it
  // and an emptied slot. Fails (see ok()) when start-up does not get through the file.
  explicit Probe(std::string_view room_file);
  ~Probe();
  Probe(const Probe&) = delete;
  Probe& operator=(const Probe&) = delete;

  // Room entry for room `room` with the flags on top of a new game.
  Drawn Draw(int room, const Flags& flags);
  // The figure stands on `from` of the drawn room (with `marks` printed over it) and the move
  // key of `dir` is pressed: the main loop from its first step, as after every room entry, and
  // whatever it hands over to, up to the next pass, a room entry or a hand-over that leaves
  // play.
  MoveResult Move(int room, const Flags& flags, Spot from, Dir dir,
                  std::span<const Mark> marks = {});
  // The figure stands on `at` and the line is typed and entered; each key wait then gets "5".
  MoveResult Type(int room, const Flags& flags, Spot at, std::string_view line,
                  std::span<const Mark> marks = {});
  // The labyrinth as it is drawn on entry from `room` (52 or 48).
  Field DrawLabyrinth(int room);
  // One move inside the labyrinth entered from `room`.
  MoveResult LabyrinthMove(int room, Spot from, Dir dir);

  bool ok() const { return ok_; }
  // Where a new game starts.
  int start_room() const { return static_cast<int>(new_game_.NR); }
  Spot start() const { return {static_cast<int>(new_game_.L), static_cast<int>(new_game_.H)}; }
  // The room maps as start-up read them.
  const std::array<std::string, game::kRoomCount>& maps() const { return rooms_; }
  // The state after the last question.
  const game::GameState& state() const { return g_.state; }

 private:
  static std::filesystem::path MakeFolder();
  void Reset(int room, const Flags& flags);
  Field ReadField();
  void Print(Spot at, std::string_view text);
  // The room drawn with these marks, the figure at `at`, no demon, no keys waiting.
  void Stand(int room, const Flags& flags, Spot at, std::span<const Mark> marks);
  MoveResult Run(game::Step step, Spot from, const Field& before);

  ProbeBackend backend_;
  std::filesystem::path folder_;
  common::Console console_;
  std::unique_ptr<game::DemonClock> clock_;
  game::Game g_;
  bool ok_ = false;
  game::GameState new_game_;  // without the maps, which stay in rooms_
  std::array<std::string, game::kRoomCount> rooms_;
};

}  // namespace world
