/*
 * Builds one new game by running the game's start-up over a temporary folder, then answers
 * questions by replaying the game from that snapshot. Each question resets the shared state, draws
 * the room or labyrinth, and, for a move or typed line, places the figure, queues keys and runs
 * game steps until one hands over. The game, console and backend are shared by all questions, so
 * the order reset, draw, place, queue keys, run matters, and the state left behind belongs to the
 * last question.
 */
#include "tools/world_check/world_probe.hpp"

#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "common/program_exit.hpp"
#include "common/text_record.hpp"
#include "game/labyrinth.hpp"
#include "game/room_entry.hpp"
#include "game/saved_game.hpp"
#include "game/start_up.hpp"

namespace world {
namespace {

using game::Step;

// Steps past which a question is answered: the pass is over, or play leaves the room.
bool EndsMainPass(Step step) {
  // With either step next, the room is still on the screen, so Run can compare the field.
  return step == Step::Main1010 || step == Step::Main1020;
}

// Run stops before executing any of these, which leaves the result at kStopped.
bool LeavesPlay(Step step) {
  switch (step) {
    case Step::GameOver:
    case Step::ConfirmQuit:
    case Step::ConfirmSaveAndQuit:
    case Step::StartGame:
    case Step::End:
      return true;
    default:
      return false;
  }
}

using Numbers = std::array<float, game::kSavedFields.size()>;

// Values are stored in the order of kSavedFields, so index i here and field i of a later state are
// the same number.
Numbers SavedNumbers(const game::GameState& s) {
  Numbers n{};
  for (std::size_t i = 0; i < n.size(); ++i) n[i] = s.*game::kSavedFields[i];
  return n;
}

// The position and the lives are reported on their own.
bool OtherNumbersDiffer(const Numbers& before, const game::GameState& s) {
  for (std::size_t i = 0; i < before.size(); ++i) {
    const auto field = game::kSavedFields[i];
    if (field == &game::GameState::L || field == &game::GameState::H ||
        field == &game::GameState::NR || field == &game::GameState::LIVES)
      continue;
    if (before[i] != s.*field) return true;
  }
  return false;
}

}  // namespace

// The result is not clamped: north of row 1 gives row 0, so a caller that reads the field there
// must test Inside() first.
Spot Toward(Spot from, Dir dir) {
  switch (dir) {
    case Dir::kNorth:
      return {from.row - 1, from.column};
    case Dir::kSouth:
      return {from.row + 1, from.column};
    case Dir::kWest:
      return {from.row, from.column - 1};
    case Dir::kEast:
      return {from.row, from.column + 1};
  }
  return from;
}

Dir Opposite(Dir dir) {
  switch (dir) {
    case Dir::kNorth:
      return Dir::kSouth;
    case Dir::kSouth:
      return Dir::kNorth;
    case Dir::kWest:
      return Dir::kEast;
    case Dir::kEast:
      return Dir::kWest;
  }
  return dir;
}

char MoveKey(Dir dir) {
  constexpr char kKeys[] = {'8', '2', '4', '6'};
  // The table follows the order of Dir, as the one in DirName does: kWest is 2 and gives '4'.
  // Reordering the enum means reordering both.
  return kKeys[static_cast<int>(dir)];
}

const char* DirName(Dir dir) {
  constexpr const char* kNames[] = {"north", "south", "west", "east"};
  return kNames[static_cast<int>(dir)];
}

bool MoveResult::Eventful() const {
  // A change of lives counts in either direction, while kStay and kMoved need one of the other
  // signs to be eventful.
  return (kind != Kind::kStay && kind != Kind::kMoved) || lives != 0 || waits > 0 || beeps > 0 ||
         !sounds.empty() || state_changed || !field_changes.empty();
}

// Members are initialised in the order the class declares them, and later ones need earlier ones:
// the console takes the backend and the folder, the game takes the console and the clock.
Probe::Probe(std::string_view room_file)
    : folder_(MakeFolder()),
      console_(backend_, {folder_, false}),
      clock_(game::MakeDemonClock(game::BuildKind::kText)),
      g_{console_, game::BuildKind::kText, *clock_, {}} {
  const auto write = [&](const char* name, std::string_view bytes) {
    // The stream is a temporary that closes at the end of the statement, so the bytes are on disk
    // before start-up reads them. Binary mode keeps them unaltered.
    std::ofstream(folder_ / name, std::ios::binary) << bytes;
  };
  write("AKTIV.GME", common::EncodeRecord({std::string("GAMEA")}));
  write("GAMEA.SAV", common::EncodeRecord({std::string()}));
  write("VRIMDAT.TRF", room_file);
  g_.state.DNDFACTOR = 50;
  try {
    ok_ = game::StartGame(g_) == Step::EnterRoom && backend_.errors().empty();
  } catch (const common::ProgramExit&) {
    ok_ = false;
  }
  std::filesystem::remove_all(folder_);
  // The maps are taken out before the state is copied, so the snapshot that Reset assigns for each
  // question carries no map text.
  rooms_ = std::move(g_.state.ROOM);
  new_game_ = g_.state;
  new_game_.ROOM = {};
}

Probe::~Probe() = default;

std::filesystem::path Probe::MakeFolder() {
  std::string name = (std::filesystem::temp_directory_path() / "world-probe-XXXXXX").string();
  if (::mkdtemp(name.data()) == nullptr) return std::filesystem::temp_directory_path();
  return name;
}

void Probe::Reset(int room, const Flags& flags) {
  // The maps must be taken out first, because assigning the snapshot overwrites ROOM with empty
  // strings. They then move from question to question, and are copied from rooms_ only when the
  // state holds none.
  auto rooms = std::move(g_.state.ROOM);
  if (rooms[0].empty()) rooms = rooms_;
  g_.state = new_game_;
  game::GameState& s = g_.state;
  s.ROOM = std::move(rooms);
  // Settings are applied in order, so the last one for a variable wins. NR is written afterwards
  // and overrides a setting of it.
  for (const Setting& setting : flags) s.*setting.var = setting.value;
  s.NR = static_cast<float>(room);
  backend_.Reset();
  // The colour belongs to the console, not to the game state, so restoring the snapshot does not
  // bring it back.
  console_.SetColour(7, 0);
}

Field Probe::ReadField() {
  Field field{};
  for (int i = 0; i < kFieldCells; ++i) {
    const Spot spot = Spot::At(i);
    // Cells come from the screen, not from the map, so doors, objects and marks printed over the
    // room are included.
    field[static_cast<std::size_t>(i)] =
        static_cast<std::uint8_t>(console_.screen().At(spot.row, spot.column).ch);
  }
  return field;
}

void Probe::Print(Spot at, std::string_view text) {
  console_.Locate(at.row, at.column);
  console_.PrintText(text, true);
}

Drawn Probe::Draw(int room, const Flags& flags) {
  Reset(room, flags);
  Drawn drawn;
  // Taken after Reset, so the flags themselves do not count as a change, only what room entry
  // does.
  const Numbers numbers = SavedNumbers(g_.state);
  try {
    // If the program exits during entry, the field is read as far as it was drawn.
    game::EnterRoom(g_);
  } catch (const common::ProgramExit&) {
  }
  drawn.field = ReadField();
  drawn.state_changed = OtherNumbersDiffer(numbers, g_.state);
  if (g_.state.DEMON == 1) {
    drawn.demon = Spot{static_cast<int>(g_.state.DEMONY), static_cast<int>(g_.state.DEMONX)};
  }
  return drawn;
}

void Probe::Stand(int room, const Flags& flags, Spot at, std::span<const Mark> marks) {
  Draw(room, flags);
  for (const Mark& mark : marks) Print(mark.at, std::string(1, static_cast<char>(mark.ch)));
  // The demon stays out of it: the question is what the room does, not where the demon is.
  g_.state.DEMON = 0;
  // The position is set after the drawing, since Draw resets the whole state. L is the row and H
  // the column.
  g_.state.L = static_cast<float>(at.row);
  g_.state.H = static_cast<float>(at.column);
  // Clears what room entry left in the backend, so that sounds, beeps and waits are those of the
  // move alone. Keys have to be pushed after this.
  backend_.Reset();
}

MoveResult Probe::Move(int room, const Flags& flags, Spot from, Dir dir,
                       std::span<const Mark> marks) {
  Stand(room, flags, from, marks);
  backend_.Push(common::KeyEvent::Char(static_cast<std::uint8_t>(MoveKey(dir))));
  // Read after the marks are printed, so the marks do not show up as changes.
  const Field before = ReadField();
  MoveResult result = Run(Step::Main1000, from, before);
  // The cell moved onto and the cell left are the figure's own business.
  const Spot target = Toward(from, dir);
  // Run already skips the cell left. For a move east from row 5, column 5, a change at column 6 is
  // dropped even if the figure was refused there, and so is one at the cell where it ended up.
  std::erase_if(result.field_changes,
                [&](const Mark& m) { return m.at == target || m.at == result.at; });
  return result;
}

MoveResult Probe::Type(int room, const Flags& flags, Spot at, std::string_view line,
                       std::span<const Mark> marks) {
  Stand(room, flags, at, marks);
  for (char c : line) backend_.Push(common::KeyEvent::Char(static_cast<std::uint8_t>(c)));
  backend_.Push(common::KeyEvent::Char(13));
  const Field before = ReadField();
  return Run(Step::Main1000, at, before);
}

Field Probe::DrawLabyrinth(int room) {
  Reset(room, {});
  // The caller of the labyrinth blanks the field first.
  for (int row = 1; row <= kFieldRows; ++row) Print({row, 1}, std::string(kFieldColumns, ' '));
  game::EnterLabyrinth(g_);
  return ReadField();
}

MoveResult Probe::LabyrinthMove(int room, Spot from, Dir dir) {
  DrawLabyrinth(room);
  // Replaces the position that labyrinth entry set, so the move can start from any cell.
  g_.state.L = static_cast<float>(from.row);
  g_.state.H = static_cast<float>(from.column);
  backend_.Reset();
  backend_.Push(common::KeyEvent::Char(static_cast<std::uint8_t>(MoveKey(dir))));
  MoveResult result;
  try {
    Step step = game::RunStep(g_, Step::LabyrinthStep);
    // A teleport takes a second step to carry out, and the position is read only after it, so the
    // result holds the final cell.
    if (step == Step::LabyrinthTeleport) step = game::RunStep(g_, step);
    const Spot at{static_cast<int>(g_.state.L), static_cast<int>(g_.state.H)};
    result.at = at;
    result.room = static_cast<int>(g_.state.NR);
    if (step == Step::EnterRoom) {
      result.kind = MoveResult::Kind::kRoom;
    } else if (step == Step::LabyrinthStep) {
      result.kind = at == from ? MoveResult::Kind::kStay : MoveResult::Kind::kMoved;
    } else {
      result.kind = MoveResult::Kind::kStopped;
    }
  } catch (const common::ProgramExit&) {
    result.kind = MoveResult::Kind::kStopped;
  }
  result.sounds = backend_.sounds();
  return result;
}

MoveResult Probe::Run(Step step, Spot from, const Field& before) {
  const Numbers numbers = SavedNumbers(g_.state);
  const float lives = g_.state.LIVES;
  MoveResult result;
  // This stands unless a hand-over below replaces it, so steps that leave play and a run that uses
  // up the guard both end as kStopped.
  result.kind = MoveResult::Kind::kStopped;
  bool field_stays = false;
  try {
    for (int guard = 0; guard < 10000; ++guard) {
      const Step next = game::RunStep(g_, step);
      if (EndsMainPass(next)) {
        field_stays = true;
        result.kind = MoveResult::Kind::kMoved;
        break;
      }
      // The next room is not entered here, so NR, L and H are still as the move left them.
      if (next == Step::EnterRoom) {
        result.kind = MoveResult::Kind::kRoom;
        break;
      }
      if (next == Step::EnterLabyrinth) {
        result.kind = MoveResult::Kind::kLabyrinth;
        break;
      }
      if (next == Step::FinaleGate) {
        result.kind = MoveResult::Kind::kGate;
        field_stays = true;
        break;
      }
      if (next == Step::ExitTableError) {
        result.kind = MoveResult::Kind::kExitError;
        break;
      }
      if (LeavesPlay(next)) break;
      // Any other step is an intermediate one and is run in turn.
      step = next;
    }
  } catch (const common::ProgramExit&) {
    result.kind = MoveResult::Kind::kStopped;
  }
  const game::GameState& s = g_.state;
  result.room = static_cast<int>(s.NR);
  result.at = {static_cast<int>(s.L), static_cast<int>(s.H)};
  // Only a finished pass can become kStay; a room change that ends on the same row and column
  // remains kRoom.
  if (result.kind == MoveResult::Kind::kMoved && result.at == from) {
    result.kind = MoveResult::Kind::kStay;
  }
  result.lives = s.LIVES - lives;
  result.waits = backend_.waits();
  result.beeps = backend_.beeps();
  result.sounds = backend_.sounds();
  result.state_changed = OtherNumbersDiffer(numbers, s);
  // The comparison makes sense only while the same room is on the screen, which holds after a
  // finished pass or at the gate.
  if (field_stays) {
    const Field after = ReadField();
    for (int i = 0; i < kFieldCells; ++i) {
      const Spot spot = Spot::At(i);
      if (after[static_cast<std::size_t>(i)] != before[static_cast<std::size_t>(i)] &&
          spot != from) {
        result.field_changes.push_back({spot, after[static_cast<std::size_t>(i)]});
      }
    }
  }
  return result;
}

}  // namespace world
