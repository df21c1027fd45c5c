/*
 * Plays out the room data against the game's own answers and collects whatever breaks one of five
 * rules. CheckWorld reads the file, starts a probe on it and hands the resulting atlas to a
 * breadth-first search over the figure's cells. That search gathers the cells stood on or touched,
 * the characters that game steps put on the field, and the arrival points. The rule checks then
 * read the atlas and those results, so the search must finish before they run, and append to one
 * shared list of violations.
 */
#include "tools/world_check/world_check.hpp"

#include <algorithm>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include "common/cp437.hpp"
#include "game/play_loop.hpp"
#include "tools/world_check/atlas.hpp"
#include "tools/world_check/command_lines.hpp"
#include "tools/world_check/room_file.hpp"
#include "tools/world_check/room_states.hpp"

namespace world {
namespace {

using Kind = MoveResult::Kind;
using CellChars = std::array<CharSet, kFieldCells>;

// Glyph(65) gives "character 65 (A)"; the conversion makes code page 437 characters readable on a
// UTF-8 output.
std::string Glyph(std::uint8_t ch) {
  std::string text = "character " + std::to_string(ch) + " (";
  common::AppendUtf8(text, common::Cp437ToUnicode(ch));
  return text + ")";
}

bool Walkable(std::uint8_t ch) {
  return ch == ' ';
}

// An edge cell of each side, for asking whether the side has an exit at all.
Spot SideCell(Dir dir) {
  // One cell speaks for the whole side, which holds as long as an exit serves a side as a whole.
  // Column 15 and row 7 lie within the 30 columns and 14 rows.
  switch (dir) {
    case Dir::kNorth:
      return {1, 15};
    case Dir::kSouth:
      return {kFieldRows, 15};
    case Dir::kWest:
      return {7, 1};
    case Dir::kEast:
      return {7, kFieldColumns};
  }
  return {};
}

std::vector<Spot> SideCells(Dir dir) {
  std::vector<Spot> cells;
  const bool across = dir == Dir::kNorth || dir == Dir::kSouth;
  const int count = across ? kFieldColumns : kFieldRows;
  for (int i = 1; i <= count; ++i) {
    switch (dir) {
      case Dir::kNorth:
        cells.push_back({1, i});
        break;
      case Dir::kSouth:
        cells.push_back({kFieldRows, i});
        break;
      case Dir::kWest:
        cells.push_back({i, 1});
        break;
      case Dir::kEast:
        cells.push_back({i, kFieldColumns});
        break;
    }
  }
  return cells;
}

std::string Outcome(const MoveResult& r) {
  // The first match names the move, so the order ranks the effects: a lost life that also waited
  // for a key reads as a mine, not as a message.
  switch (r.kind) {
    case Kind::kRoom:
      return "a passage to room " + std::to_string(r.room);
    case Kind::kLabyrinth:
      return "the labyrinth";
    case Kind::kGate:
      return "the finale gate";
    case Kind::kExitError:
      return "the internal-error screen";
    case Kind::kStopped:
      return "the end of play";
    case Kind::kStay:
    case Kind::kMoved:
      break;
  }
  if (r.lives < 0) return "a mine (a life lost)";
  if (r.lives > 0) return "a life gained";
  if (r.waits > 0) return "a message";
  if (r.state_changed) return "a pick-up (the game state changes)";
  if (!r.field_changes.empty()) return "a change of the field";
  return "a tone";
}

// The figure's cells over the whole world, in the union of every room's flag states: what a
// player can reach from a new game, with every door open that some state or step opens.
class Reach {
 public:
  explicit Reach(Atlas& atlas)
      : atlas_(atlas),
        stood_(game::kRoomCount),
        touched_(game::kRoomCount),
        opened_(game::kRoomCount),
        visits_(game::kRoomCount) {}

  struct Node {
    int room;
    Spot at;
    // Needed for the ordered set of arrivals and for WayOn's set of seen cells; nodes sort by
    // room, then by cell.
    auto operator<=>(const Node&) const = default;
  };

  // Works the queue until it is empty. That ends, because a cell is queued once on being stood on
  // and again just when some character set of its room grows, and such a set holds at most 256
  // characters.
  void Run(Node start) {
    Push(start);
    while (!queue_.empty()) {
      const Node node = queue_.front();
      queue_.pop_front();
      Expand(node);
    }
  }

  bool Stood(int room, Spot at) const {
    return stood_[static_cast<std::size_t>(room)].test(Index(at));
  }
  // Touched is wider than stood: a cell next to one stood on counts, even if it is a wall the
  // figure cannot enter.
  bool Touched(int room, Spot at) const {
    return Stood(room, at) || touched_[static_cast<std::size_t>(room)].test(Index(at));
  }
  bool Entered(int room) const { return !visits_[static_cast<std::size_t>(room)].empty(); }
  int StoodCount() const {
    int n = 0;
    for (const auto& s : stood_) n += static_cast<int>(s.count());
    return n;
  }
  // Every character that a step of the game puts on a cell (beyond room entry).
  const CellChars& Opened(int room) const { return opened_[static_cast<std::size_t>(room)]; }
  // Where the figure arrives in a room: exits, passages and the labyrinth's ways out.
  const std::set<Node>& Arrivals() const { return arrivals_; }

  // The characters a cell can show: room entry in some state, or a step of the game.
  CharSet Shows(int room, Spot at) const {
    // Returned by value, so a caller may add to the opened characters while going through the
    // result.
    return atlas_.room(room).shown[static_cast<std::size_t>(at.Index())] |
           Opened(room)[static_cast<std::size_t>(at.Index())];
  }

  // The cells one move from `node` leads to within its room, and whether it leads out of the
  // room (an exit, a passage, the labyrinth or the gate).
  void Moves(Node node, std::vector<Node>& within, bool& out) {
    for (Dir dir : kDirs) {
      Leads(node, dir, [&](Kind kind, Node to, const MoveResult*) {
        if (kind == Kind::kMoved) {
          within.push_back(to);
        } else if (kind == Kind::kRoom || kind == Kind::kLabyrinth || kind == Kind::kGate) {
          out = true;
        }
      });
    }
  }

 private:
  static std::size_t Index(Spot at) { return static_cast<std::size_t>(at.Index()); }

  void Push(Node node) {
    auto& stood = stood_[static_cast<std::size_t>(node.room)];
    if (stood.test(Index(node.at))) return;
    stood.set(Index(node.at));
    auto& visits = visits_[static_cast<std::size_t>(node.room)];
    const bool first = visits.empty();
    // The node goes into the visits before the commands are typed, so when a command opens a cell,
    // Open finds this node and queues it again.
    visits.push_back(node);
    queue_.push_back(node);
    if (first) TypeCommands(node);
  }

  void Arrive(Node node) {
    arrivals_.insert(node);
    Push(node);
  }

  // What the typed commands of a room change on its field, in each of its states.
  void TypeCommands(Node node) {
    // Runs once per room, from the first cell the figure stands on there; just the field changes
    // are kept.
    for (const std::string& line : CommandLines(node.room)) {
      for (const Flags& flags : CommandStates(node.room)) {
        const MoveResult r = atlas_.probe().Type(node.room, flags, node.at, line);
        Open(node.room, r.field_changes);
      }
    }
  }

  void Open(int room, const std::vector<Mark>& changes) {
    bool grew = false;
    for (const Mark& m : changes) {
      // Set stands first so that every mark is recorded; with `grew` first, the marks after the
      // first new one would be skipped.
      grew = opened_[static_cast<std::size_t>(room)][Index(m.at)].Set(m.ch) || grew;
    }
    // A newly opened cell may lead on from cells already expanded.
    if (grew) {
      for (const Node& n : visits_[static_cast<std::size_t>(room)]) queue_.push_back(n);
    }
  }

  // Every way a move from `node` in `dir` can go, over the characters that the cell moved onto
  // can show: f(kind, where the figure then stands, the probe's answer or none for a blank).
  template <typename F>
  void Leads(Node node, Dir dir, F&& f) {
    const Spot t = Toward(node.at, dir);
    if (!t.Inside()) {
      const MoveResult& r = atlas_.Edge(node.room, node.at, dir);
      f(r.kind, Node{r.room, r.at}, &r);
      return;
    }
    Shows(node.room, t).ForEach([&](int ch) {
      if (Walkable(static_cast<std::uint8_t>(ch)))
        return f(Kind::kMoved, Node{node.room, t}, nullptr);
      if (game::IsWall(ch)) return;
      const MoveResult* r = atlas_.Onto(node.room, t, dir, static_cast<std::uint8_t>(ch));
      if (!r) return;
      // A mine puts the figure elsewhere at the cost of a life: no way to go.
      if (r->kind == Kind::kMoved && r->lives < 0) return f(Kind::kStay, node, r);
      f(r->kind, Node{r->kind == Kind::kMoved ? node.room : r->room, r->at}, r);
    });
  }

  void Expand(Node node) {
    for (Dir dir : kDirs) {
      const Spot t = Toward(node.at, dir);
      // Marked before the outcome is known, so a target that only gives a message or blocks the
      // way still counts as reached.
      if (t.Inside()) touched_[static_cast<std::size_t>(node.room)].set(Index(t));
      Leads(node, dir, [&](Kind kind, Node to, const MoveResult* r) {
        // The changes are taken whatever the kind of move, a mine's included; a blank has no probe
        // answer and leaves none.
        if (r && t.Inside()) Open(node.room, r->field_changes);
        switch (kind) {
          case Kind::kMoved:
            Push(to);
            break;
          case Kind::kRoom:
            Arrive(to);
            break;
          case Kind::kLabyrinth:
            Labyrinth(node.room, to.at);
            break;
          default:
            break;
        }
      });
    }
  }

  // The labyrinth's cells from its entry cell; its ways out are arrivals.
  void Labyrinth(int room, Spot entry) {
    // Each pair of room and entry cell is walked once, although the cell before it may be expanded
    // several times.
    if (!labyrinth_entries_.insert({room, entry}).second) return;
    std::set<Spot> seen{entry};
    std::deque<Spot> queue{entry};
    while (!queue.empty()) {
      const Spot at = queue.front();
      queue.pop_front();
      for (Dir dir : kDirs) {
        const MoveResult r = atlas_.probe().LabyrinthMove(room, at, dir);
        if (r.kind == Kind::kRoom) {
          Arrive({r.room, r.at});
        } else if (r.kind == Kind::kMoved && seen.insert(r.at).second) {
          queue.push_back(r.at);
        }
      }
    }
  }

  Atlas& atlas_;
  std::vector<std::bitset<kFieldCells>> stood_;
  std::vector<std::bitset<kFieldCells>> touched_;
  std::vector<CellChars> opened_;
  // The nodes stood on in each room, each once; a room with none has not been entered.
  std::vector<std::vector<Node>> visits_;
  std::deque<Node> queue_;
  std::set<Node> arrivals_;
  std::set<std::pair<int, Spot>> labyrinth_entries_;
};

// Applies rules 2 to 5, one public method each, to a finished search. Atlas, search, marks and
// list are held by reference and must outlive it.
class Checker {
 public:
  Checker(Atlas& atlas, Reach& reach, const std::vector<Intended>& intended,
          std::vector<Violation>& out)
      : atlas_(atlas), reach_(reach), intended_(intended), out_(out) {}

  bool HasExit(int room, Dir dir) {
    // Only a passage to a room counts: a side whose edge answers with anything else is treated as
    // closed.
    return atlas_.Edge(room, SideCell(dir), dir).kind == Kind::kRoom;
  }

  void ClosedEdges() {
    for (int room = 0; room < game::kRoomCount; ++room) {
      const Atlas::Room& r = atlas_.room(room);
      for (Dir dir : kDirs) {
        if (HasExit(room, dir)) continue;
        for (Spot at : SideCells(dir)) {
          // A corner lies on two sides: with both north and west closed, (1, 1) comes up twice but
          // is reported at most once.
          if (!Reported(room, at, 2)) EdgeCell(room, r, at, dir);
        }
      }
    }
  }

  void Doorways() {
    for (int room = 0; room < game::kRoomCount; ++room) {
      for (Dir dir : kDirs) {
        if (!HasExit(room, dir)) continue;
        for (Spot at : SideCells(dir)) {
          // Open means anything but a wall, in some state or after some step. A cell that is a
          // wall throughout is no doorway and needs no partner.
          if (!OpenSomewhere(room, at)) continue;
          const MoveResult& r = atlas_.Edge(room, at, dir);
          if (r.kind != Kind::kRoom) continue;
          if (OpenSomewhere(r.room, r.at)) continue;
          Add(room, at, 3,
              std::string("the doorway ") + DirName(dir) + " leads onto a wall: room " +
                  std::to_string(r.room) + " (" + std::to_string(r.at.row) + ", " +
                  std::to_string(r.at.column) + ") is a wall in every state");
        }
      }
    }
  }

  void Reachability() {
    struct Target {
      Spot at;
      std::string what;
    };
    for (int room = 0; room < game::kRoomCount; ++room) {
      // A room without a visit gets this one message, since every target in it would fail as well.
      if (!reach_.Entered(room)) {
        out_.push_back({room, std::nullopt, 4, "no way leads into this room from a new game"});
        continue;
      }
      const Atlas::Room& r = atlas_.room(room);
      std::map<Spot, std::string> targets;
      for (std::size_t s = 0; s < r.drawn.size(); ++s) {
        const Field& field = r.drawn[s].field;
        for (int i = 0; i < kFieldCells; ++i) {
          const std::uint8_t ch = field[static_cast<std::size_t>(i)];
          // Targets are characters that room entry adds to the map; those the map already holds,
          // blanks and walls are passed over.
          if (ch == r.map[static_cast<std::size_t>(i)] || ch == ' ' || game::IsWall(ch)) continue;
          // try_emplace keeps the first description, so a cell drawn in several states, or also
          // opened by a step or marked intended, is reported once.
          targets.try_emplace(Spot::At(i), Glyph(ch) + " that room entry draws" +
                                               (s == 0 ? std::string(" in a new game")
                                                       : " when " + Describe(r.states[s])));
        }
        if (r.drawn[s].demon) targets.try_emplace(*r.drawn[s].demon, "the demon's start cell");
      }
      const CellChars& opened = reach_.Opened(room);
      for (int i = 0; i < kFieldCells; ++i) {
        opened[static_cast<std::size_t>(i)].ForEach([&](int ch) {
          if (ch == ' ' || game::IsWall(ch)) return;
          targets.try_emplace(Spot::At(i), Glyph(static_cast<std::uint8_t>(ch)) +
                                               " that a step of the game puts there");
        });
      }
      for (const Intended& m : intended_) {
        if (m.room == room) targets.try_emplace(m.at, "the intended " + Glyph(m.ch));
      }
      for (const auto& [at, what] : targets) {
        // Touching is enough, as the figure need not be able to stand on a target.
        if (!reach_.Touched(room, at)) Add(room, at, 4, what + " cannot be reached");
      }
    }
    for (const Reach::Node& arrival : reach_.Arrivals()) {
      if (!WayOn(arrival)) {
        Add(arrival.room, arrival.at, 4, "the figure arrives here in a pocket with no way on");
      }
    }
  }

  void Accidents() {
    for (const Intended& m : intended_) {
      const std::uint8_t map = atlas_.room(m.room).map[static_cast<std::size_t>(m.at.Index())];
      if (map != m.ch) {
        Add(m.room, m.at, 5,
            "marked intended as " + Glyph(m.ch) + " but the map holds " + Glyph(map));
      }
    }
    for (int room = 0; room < game::kRoomCount; ++room) {
      const Atlas::Room& r = atlas_.room(room);
      for (int i = 0; i < kFieldCells; ++i) {
        const std::uint8_t ch = r.map[static_cast<std::size_t>(i)];
        const Spot at = Spot::At(i);
        // The mark must match in character too: a mark with the wrong one is reported above and
        // does not excuse the cell here.
        if (ch == ' ' || game::IsWall(ch) || IsIntended(room, at, ch)) continue;
        if (!r.shown[static_cast<std::size_t>(i)].Test(ch)) continue;  // never shown
        for (Dir dir : kDirs) {
          const MoveResult* m = atlas_.Onto(room, at, dir, ch);
          if (!m || !m->Eventful()) continue;
          Add(room, at, 5,
              "the map's " + Glyph(ch) + " is taken by the game (" + Outcome(*m) +
                  ") but is not marked intended");
          // One direction in which the game reacts is enough; the cell is reported once.
          break;
        }
      }
    }
  }

 private:
  bool IsIntended(int room, Spot at, std::uint8_t ch) const {
    return std::any_of(intended_.begin(), intended_.end(), [&](const Intended& m) {
      return m.room == room && m.at == at && m.ch == ch;
    });
  }

  bool OpenSomewhere(int room, Spot at) const {
    bool open = false;
    reach_.Shows(room, at).ForEach([&](int ch) { open = open || !game::IsWall(ch); });
    return open;
  }

  // Reports at most one fault for the cell. The drawn states come first, in order, and the
  // characters put there by game steps are looked at only when each state draws a wall.
  void EdgeCell(int room, const Atlas::Room& r, Spot at, Dir dir) {
    const std::size_t i = static_cast<std::size_t>(at.Index());
    for (std::size_t s = 0; s < r.drawn.size(); ++s) {
      const std::uint8_t ch = r.drawn[s].field[i];
      if (game::IsWall(ch)) continue;
      Add(room, at, 2,
          std::string("open edge ") + DirName(dir) + " without an exit: " + Glyph(ch) +
              (s == 0 ? std::string(" in a new game") : " when " + Describe(r.states[s])));
      return;
    }
    bool reported = false;
    reach_.Opened(room)[i].ForEach([&](int ch) {
      // ForEach cannot be left early, so the flag silences the characters after the first one
      // found.
      if (reported || game::IsWall(ch)) return;
      reported = true;
      Add(room, at, 2,
          std::string("a step of the game opens the edge ") + DirName(dir) +
              " without an exit: " + Glyph(static_cast<std::uint8_t>(ch)));
    });
  }

  // From an arrival, within its room, some way leads out of the room again.
  bool WayOn(Reach::Node start) {
    std::set<Reach::Node> seen{start};
    std::deque<Reach::Node> queue{start};
    while (!queue.empty()) {
      const Reach::Node node = queue.front();
      queue.pop_front();
      std::vector<Reach::Node> within;
      bool out = false;
      reach_.Moves(node, within, out);
      // Leaving by the way the figure came counts too.
      if (out) return true;
      for (const Reach::Node& n : within) {
        if (seen.insert(n).second) queue.push_back(n);
      }
    }
    return false;
  }

  bool Reported(int room, Spot at, int rule) const {
    return std::any_of(out_.begin(), out_.end(), [&](const Violation& v) {
      return v.room == room && v.at == at && v.rule == rule;
    });
  }

  void Add(int room, Spot at, int rule, std::string what) {
    out_.push_back({room, at, rule, std::move(what)});
  }

  Atlas& atlas_;
  Reach& reach_;
  const std::vector<Intended>& intended_;
  std::vector<Violation>& out_;
};

}  // namespace

// Reads one mark per line, such as "5 2 11 $ coin": room 5, row 2, column 11, glyph and reason. A
// faulty line adds an error and is left out while reading goes on, so the caller must look at
// `errors` and not just at the result.
std::vector<Intended> ReadIntended(std::string_view text, std::vector<std::string>& errors) {
  std::vector<Intended> marks;
  std::istringstream in{std::string(text)};
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    // Without this, a blank line ending in CR LF would pass for a faulty mark, as only spaces are
    // skipped below.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const auto first = line.find_first_not_of(' ');
    if (first == std::string::npos || line[first] == '#') continue;
    std::istringstream fields(line);
    Intended m;
    std::string glyph;
    if (!(fields >> m.room >> m.at.row >> m.at.column >> glyph)) {
      errors.push_back("line " + std::to_string(number) + ": room row column glyph why");
      continue;
    }
    // Takes the rest of the line, including the blank before the first word.
    std::getline(fields, m.why);
    const auto bytes = common::Utf8ToCp437(glyph);
    // The glyph is typed in UTF-8 and must convert to exactly one byte; "ab" gives two and is
    // refused.
    if (!bytes || bytes->size() != 1) {
      errors.push_back("line " + std::to_string(number) + ": not one glyph of code page 437");
      continue;
    }
    if (m.room < 0 || m.room >= game::kRoomCount || !m.at.Inside()) {
      errors.push_back("line " + std::to_string(number) + ": no such room or cell");
      continue;
    }
    m.ch = static_cast<std::uint8_t>((*bytes)[0]);
    marks.push_back(std::move(m));
  }
  return marks;
}

CheckReport CheckWorld(std::string_view room_file, const std::vector<Intended>& intended,
                       const CheckOptions& options) {
  CheckReport report;
  RoomFile file = ReadRoomFile(room_file);
  // Leaving out rule 1 hides these faults, yet a file that start-up cannot get through is reported
  // below all the same.
  if (options.rules.test(1)) report.violations = file.violations;
  Probe probe(room_file);
  if (!probe.ok()) {
    report.violations.push_back(
        {-1, std::nullopt, 1, "start-up does not get through the file: nothing else is checked"});
    return report;
  }
  Atlas atlas(probe);
  for (int room = 0; room < game::kRoomCount; ++room) {
    report.states += static_cast<int>(atlas.room(room).states.size());
  }
  Reach reach(atlas);
  // Has to come before the checks: rules 2 to 4 read the characters, cells and arrivals gathered
  // here.
  reach.Run({probe.start_room(), probe.start()});
  report.reached = reach.StoodCount();
  for (int room = 0; room < game::kRoomCount; ++room) report.rooms_entered += reach.Entered(room);
  Checker checker(atlas, reach, intended, report.violations);
  if (options.rules.test(2)) checker.ClosedEdges();
  if (options.rules.test(3)) checker.Doorways();
  if (options.rules.test(4)) checker.Reachability();
  if (options.rules.test(5)) checker.Accidents();
  return report;
}

}  // namespace world
