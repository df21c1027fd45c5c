// routes: where a walkthrough's keys leave the game, and the moves on from there.
//
//   routes where KEYS...                 the room, the figure, the counters and the play field
//   routes room ROOM KEYS...             that room as the game would draw it now
//   routes to ROOM ROW COLUMN KEYS...    key-script moves to that cell, tried out on the real
//                                        run and replanned where a demon got in the way
//
// KEYS are key-script files, replayed in order from the manager on (`--chain`). Options:
// --data DIR (the compiled game data), --wait MS (the wait after each move, at least 150).
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "common/cp437.hpp"
#include "tools/routes/play_probe.hpp"
#include "tools/routes/route_finder.hpp"

namespace {

struct Flag {
  const char* name;
  float game::GameState::*var;
};
constexpr Flag kCounters[] = {
    {"LIVES", &game::GameState::LIVES}, {"SC", &game::GameState::SC},
    {"KS", &game::GameState::KS},       {"BMB", &game::GameState::BMB},
    {"GC", &game::GameState::GC},       {"MAKEY", &game::GameState::MAKEY},
    {"DND", &game::GameState::DND},     {"VERLETZ", &game::GameState::VERLETZ},
    {"VERV", &game::GameState::VERV}};

constexpr Flag kTreasures[] = {
    {"SWORD", &game::GameState::R36SW},       {"LAMP", &game::GameState::R83LP},
    {"HAMMER", &game::GameState::R23HA},      {"MAGIC BELT", &game::GameState::R22BL},
    {"FOOD", &game::GameState::R54HT},        {"WOODEN BOX", &game::GameState::R49WB},
    {"MAGIC KEY", &game::GameState::MAKEY},   {"WOOD", &game::GameState::R56WD},
    {"HELMET", &game::GameState::R40HH},      {"FANCY GOBLET", &game::GameState::R30FG},
    {"HOURGLASS", &game::GameState::R53HG},   {"MAGIC WAND", &game::GameState::R05MW},
    {"SILVER BARS", &game::GameState::R26SB}, {"RUBYS", &game::GameState::R54RY},
    {"RED CANDLE", &game::GameState::R48RC},  {"BLUE CANDLE", &game::GameState::R02BC},
    {"RED RING", &game::GameState::R30RR},    {"SHIELD", &game::GameState::R04SH}};

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

routes::Place Here(const routes::Probe& p) {
  return {p.in_labyrinth ? routes::kLabyrinth : static_cast<int>(p.state.NR),
          static_cast<int>(p.state.L), static_cast<int>(p.state.H)};
}

std::optional<routes::Place> Demon(const routes::Probe& p) {
  if (p.in_labyrinth || p.state.DEMON != 1) return std::nullopt;
  return routes::Place{static_cast<int>(p.state.NR), static_cast<int>(p.state.DEMONY),
                       static_cast<int>(p.state.DEMONX)};
}

void Show(const routes::Probe& p, std::ostream& out) {
  if (!p.in_game) {
    out << "the keys did not run out in the game\n" << p.output;
    return;
  }
  const routes::Place here = Here(p);
  out << (p.in_labyrinth ? "labyrinth" : "room " + std::to_string(here.room)) << " at (" << here.row
      << ", " << here.column << ")";
  if (auto d = Demon(p)) out << ", demon at (" << d->row << ", " << d->column << ")";
  out << "\n";
  for (const Flag& f : kCounters) out << f.name << " " << p.state.*f.var << "  ";
  out << "\nstill to find:";
  for (const Flag& f : kTreasures) {
    if (p.state.*f.var != 1) out << " " << f.name << ",";
  }
  out << "\n";
  for (const auto& row : p.field) {
    std::string bytes;
    for (int code : row) bytes.push_back(static_cast<char>(code == 0 ? ' ' : code));
    out << "|" << common::Cp437ToUtf8(bytes) << "|\n";
  }
}

// The moves up to and with the first that enters another room.
routes::Leg Segment(const routes::Leg& leg, int room) {
  routes::Leg part;
  for (std::size_t i = 0; i < leg.moves.size(); ++i) {
    part.moves.push_back(leg.moves[i]);
    part.places.push_back(leg.places[i]);
    if (leg.places[i].room != room) break;
  }
  return part;
}

int Usage() {
  std::cerr << "usage: routes [--data DIR] [--wait MS] where KEYS...\n"
               "       routes [--data DIR] room ROOM KEYS...\n"
               "       routes [--data DIR] [--wait MS] to ROOM ROW COLUMN KEYS...\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string data = KESTRO_DATA_DIR;
  int wait_ms = 150;
  while (args.size() >= 2 && args[0].starts_with("--")) {
    if (args[0] == "--data") {
      data = args[1];
    } else if (args[0] == "--wait") {
      wait_ms = std::stoi(args[1]);
    } else {
      return Usage();
    }
    args.erase(args.begin(), args.begin() + 2);
  }
  if (args.empty()) return Usage();
  const std::string command = args[0];
  const std::size_t first_keys = command == "to" ? 4 : command == "room" ? 2 : 1;
  if (args.size() < first_keys) return Usage();
  std::string keys;
  for (std::size_t i = first_keys; i < args.size(); ++i) keys += ReadAll(args[i]) + "\n";

  if (command == "where") {
    Show(routes::RunToEnd(data, keys), std::cout);
    return 0;
  }
  if (command == "room") {
    const int room = std::stoi(args[1]);
    routes::RouteFinder finder(routes::RunToEnd(data, keys).state);
    if (auto d = finder.EntryDemon(room))
      std::cout << "demon at (" << d->row << ", " << d->column << ")\n";
    std::cout << "    123456789012345678901234567890\n";
    for (int row = 1; row <= 14; ++row) {
      std::string bytes;
      for (int column = 1; column <= 30; ++column)
        bytes.push_back(static_cast<char>(finder.CellAt(room, row, column)));
      std::cout << (row < 10 ? " " : "") << row << " |" << common::Cp437ToUtf8(bytes) << "|\n";
    }
    return 0;
  }
  if (command != "to") return Usage();
  const routes::Place target{std::stoi(args[1]), std::stoi(args[2]), std::stoi(args[3])};
  std::string fragment;
  routes::Probe probe = routes::RunToEnd(data, keys);
  const float lives_before = probe.state.LIVES;
  // Each round walks on to the next room change (or the end) and looks where the figure got.
  for (int round = 0; round < 400; ++round) {
    if (!probe.in_game) {
      std::cerr << "the game is no longer running\n";
      Show(probe, std::cerr);
      return 1;
    }
    routes::RouteFinder finder(probe.state);
    const routes::Place here = Here(probe);
    if (!probe.in_labyrinth) finder.UseField(here.room, probe.field, here, Demon(probe));
    const auto leg = finder.Find(here, target, Demon(probe));
    if (!leg && Demon(probe)) {
      // The demon stands in the only way: let it come on.
      fragment += "WAIT:300\n";
      probe = routes::RunToEnd(data, keys + fragment);
      continue;
    }
    if (!leg) {
      std::cerr << "no route\n";
      Show(probe, std::cerr);
      std::cout << fragment;
      return 1;
    }
    // Up to the first room change: the next room is looked at once the figure is in it.
    routes::Leg part = Segment(*leg, here.room);
    if (const auto demon = Demon(probe)) {
      // Detours by other cells of the room, each rehearsed against the demon up to where it
      // leaves the room; the fewest contacts win, then the fewest moves of the whole way (a
      // detour cut short at the room's edge is not shorter for that).
      const auto score = [&](const routes::Leg& candidate, std::size_t whole_moves) {
        const routes::Rehearsal r = routes::Rehearse(probe.state, probe.field, probe.time_of_day,
                                                     routes::KeyFragment(candidate.moves, wait_ms));
        if (r.left_play || r.place != candidate.places.back()) return 1 << 20;
        return r.contacts * 25 + static_cast<int>(whole_moves);
      };
      int best = score(part, leg->moves.size());
      for (int row = 1; row <= 14 && best > 0; ++row) {
        for (int column = 1; column <= 30; ++column) {
          const routes::Place via{here.room, row, column};
          if ((row + column) % 2 != 0 || via == here ||
              finder.CellAt(here.room, row, column) != ' ')
            continue;
          auto first = finder.Find(here, via, demon);
          if (!first || first->moves.size() > 40) continue;
          auto second = finder.Find(via, target, demon);
          if (!second) continue;
          routes::Leg joined = *first;
          joined.moves.insert(joined.moves.end(), second->moves.begin(), second->moves.end());
          joined.places.insert(joined.places.end(), second->places.begin(), second->places.end());
          const std::size_t whole_moves = joined.moves.size();
          if (static_cast<int>(whole_moves) >= best) continue;
          joined = Segment(joined, here.room);
          const int s = score(joined, whole_moves);
          if (s < best) {
            best = s;
            part = joined;
          }
        }
      }
      std::cerr << "room " << here.room << ": " << part.moves.size() << " moves, score " << best
                << "\n";
    }
    const bool whole = part.moves.size() == leg->moves.size();
    fragment += routes::KeyFragment(part.moves, wait_ms);
    const float lives = probe.state.LIVES;
    probe = routes::RunToEnd(data, keys + fragment);
    if (probe.in_game && probe.state.LIVES < lives) {
      std::cerr << "room " << Here(probe).room << ": " << lives - probe.state.LIVES
                << " lives lost\n";
    }
    if (whole && probe.in_game && Here(probe) == part.places.back()) {
      std::cerr << "arrived; lives " << lives_before << " -> " << probe.state.LIVES << "\n";
      std::cout << fragment;
      return 0;
    }
    if (whole && !probe.in_game) {
      std::cerr << "the last move left the game\n";
      std::cout << fragment;
      return 0;
    }
  }
  std::cerr << "gave up\n";
  std::cout << fragment;
  return 1;
}
