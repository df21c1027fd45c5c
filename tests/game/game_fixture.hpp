#pragma once

// Runs KESTRO headless in a throw-away program folder.
//
//   game_test::Folder folder;                 // KESTRO.TRF, AKTIV.GME ("GAMEA"), an emptied
//                                             // GAMEA.SAV and 103 synthetic rooms
//   folder.SetRoom(0, {"...", "..."});        // rows 1.. of room 0 (30 cells each, padded)
//   auto run = game_test::RunGame(folder, "\"8\" SNAP ESC");
//   run.screen().Char(13, 13);                // the last frame, cells as code page 437 codes
//   run.events;                               // "tone 37 1", "beep", "end", "error ..."
//
// The synthetic rooms: an edge with an exit in the room-exit table is open (blank) between
// its corners, an edge without one is a wall of character 176; the inside is blank. The
// folder is written out when Run starts, so tests may change it up to then.

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <map>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "common/backends/headless_run.hpp"
#include "common/cp437.hpp"
#include "common/text_record.hpp"
#include "game/game_state.hpp"
#include "game/kestro.hpp"
#include "game/room_exits.hpp"
#include "game/saved_game.hpp"
#include "tools/replayer/programs.hpp"

namespace game_test {

inline constexpr char kMapWall = '\xB0';  // 176

// n copies of c.
inline std::string Repeat(int n, char c) {
  return std::string(static_cast<std::size_t>(n), c);
}

// One frame of the headless runner: 25 rows of 80 cells.
struct Frame {
  std::string stamp;                     // "screen 12:00:01.234"
  std::array<std::string, 25> text{};    // code page 437 bytes
  std::array<std::string, 25> colour{};  // one digit per cell, 0-9a-v

  int Char(int row, int column) const {
    return static_cast<unsigned char>(text[row - 1][column - 1]);
  }
  int Colour(int row, int column) const {
    const char c = colour[row - 1][column - 1];
    return c <= '9' ? c - '0' : c - 'a' + 10;
  }
  // `length` cells from (row, column), as code page 437 bytes.
  std::string Text(int row, int column, int length) const {
    return text[row - 1].substr(column - 1, length);
  }
  // The whole row with trailing blanks removed.
  std::string Row(int row) const {
    std::string r = text[row - 1];
    while (!r.empty() && r.back() == ' ') r.pop_back();
    return r;
  }
};

struct RunResult {
  std::vector<std::string> lines;   // everything the runner wrote, in order
  std::vector<std::string> events;  // the event lines alone, in order
  std::vector<Frame> frames;        // each SNAP, then the final frame
  const Frame& screen() const { return frames.back(); }
  int Count(std::string_view event) const {
    int n = 0;
    for (const auto& e : events) n += e == event;
    return n;
  }
  bool Has(std::string_view event) const { return Count(event) > 0; }
};

class Folder {
 public:
  Folder() {
    char name[] = "/tmp/kestro-game-XXXXXX";
    path_ = ::mkdtemp(name);
    files_["KESTRO.TRF"] = "KESTRO";
    files_["AKTIV.GME"] = common::EncodeRecord({std::string("GAMEA")});
    files_["GAMEA.SAV"] = common::EncodeRecord({std::string()});
    for (int nr = 0; nr < game::kRoomCount; ++nr) rooms_[nr] = DefaultRoom(nr);
  }
  ~Folder() { std::filesystem::remove_all(path_); }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;

  const std::filesystem::path& path() const { return path_; }

  // Replaces room nr's map by these rows (1 first); short rows are padded with blanks, missing
  // rows are blank. No row may hold a double quote or byte 26.
  void SetRoom(int nr, std::initializer_list<std::string_view> rows) {
    std::string map;
    auto it = rows.begin();
    for (int r = 0; r < 14; ++r, it = it == rows.end() ? it : std::next(it)) {
      std::string row(it == rows.end() ? std::string_view() : *it);
      EXPECT_LE(row.size(), 30u) << "room " << nr << " row " << r + 1;
      row.resize(30, ' ');
      map += row;
    }
    SetRoomMap(nr, map);
  }
  // The 420 characters of room nr as they stand (any length, for damaged maps).
  void SetRoomMap(int nr, std::string map) {
    EXPECT_EQ(map.find_first_of(std::string("\"\x1A", 2)), std::string::npos);
    rooms_[nr] = std::move(map);
  }
  // One cell of a room's map, row and column from 1.
  void SetCell(int nr, int row, int column, char c) {
    rooms_[nr][static_cast<std::size_t>((row - 1) * 30 + column - 1)] = c;
  }
  const std::string& Room(int nr) const { return rooms_[nr]; }

  // A file of the folder, written when the run starts; RemoveFile leaves it out (also
  // "VRIMDAT.TRF").
  void SetFile(const std::string& name, std::string bytes) { files_[name] = std::move(bytes); }
  void RemoveFile(const std::string& name) {
    files_.erase(name);
    std::filesystem::remove(path_ / name);
    if (name == "VRIMDAT.TRF") no_room_file_ = true;
  }
  // The room data file is made from the rooms unless a test gives its own.
  void SetRoomFile(std::string bytes) { room_file_ = std::move(bytes); }

  // GAMEA.SAV as SaveGame writes it for this state.
  void SaveGame(const game::GameState& s, const std::string& file = "GAMEA.SAV") {
    std::vector<common::Field> numbers;
    for (auto field : game::kSavedFields) numbers.emplace_back(s.*field);
    files_[file] =
        common::EncodeRecord({std::string(game::kGameMarker)}) + common::EncodeRecord(numbers);
  }
  // A game state as a new game has it, for SaveGame.
  static game::GameState NewGame() {
    game::GameState s;
    s.LIVES = 20;
    s.L = 13;
    s.H = 13;
    s.MAN = 14;
    s.VERLETZ = 5;
    s.DND = 4;
    return s;
  }
  // A new game's state with the player in room nr at (l, h).
  static game::GameState NewGameAt(int nr, int l = 13, int h = 13) {
    game::GameState s = NewGame();
    s.NR = static_cast<float>(nr);
    s.L = static_cast<float>(l);
    s.H = static_cast<float>(h);
    return s;
  }

  // What the folder holds now (after a run: what the game left).
  std::string ReadFile(const std::string& name) const {
    std::ifstream in(path_ / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  bool Exists(const std::string& name) const { return std::filesystem::exists(path_ / name); }

  // Writes every file into the folder.
  void WriteOut() const {
    for (const auto& [name, bytes] : files_) Write(name, bytes);
    if (no_room_file_) {
    } else if (room_file_) {
      Write("VRIMDAT.TRF", *room_file_);
    } else {
      std::string data;
      for (int nr = 0; nr < game::kRoomCount; ++nr) {
        std::vector<common::Field> record{static_cast<float>(nr)};
        for (int r = 0; r < 14; ++r) {
          record.emplace_back(rooms_[nr].size() > static_cast<std::size_t>(r * 30)
                                  ? rooms_[nr].substr(static_cast<std::size_t>(r * 30), 30)
                                  : std::string());
        }
        data += common::EncodeRecord(record);
      }
      Write("VRIMDAT.TRF", data);
    }
  }

  static bool HasExit(std::span<const game::Exit> list, int nr) {
    for (const auto& e : list) {
      if (e.from == nr) return true;
    }
    return false;
  }

 private:
  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(path_ / name, std::ios::binary) << bytes;
  }

  static std::string DefaultRoom(int nr) {
    std::array<std::string, 14> rows;
    rows.fill(std::string(30, ' '));
    const auto wall_row = [&](int r) { rows[r] = std::string(30, kMapWall); };
    const auto wall_column = [&](int c) {
      for (auto& row : rows) row[c] = kMapWall;
    };
    if (!HasExit(game::kExitNorth, nr)) wall_row(0);
    if (!HasExit(game::kExitSouth, nr)) wall_row(13);
    if (!HasExit(game::kExitWest, nr)) wall_column(0);
    if (!HasExit(game::kExitEast, nr)) wall_column(29);
    for (int r : {0, 13}) {
      rows[r][0] = kMapWall;
      rows[r][29] = kMapWall;
    }
    std::string map;
    for (const auto& row : rows) map += row;
    return map;
  }

  std::filesystem::path path_;
  std::map<std::string, std::string> files_;
  std::array<std::string, game::kRoomCount> rooms_;
  std::optional<std::string> room_file_;
  bool no_room_file_ = false;
};

struct RunOptions {
  game::BuildKind build = game::BuildKind::kText;
  std::string time = "12:00:00";
  std::int64_t idle_ms = 200;
  // The windowed runtime's player answers every run-time error report with "go on" (RunWatched
  // only: RunGame's report always ends the program).
  bool go_on = false;
};

// The key script in the runner's syntax ("text", UP, ESC, F1, WAIT:ms, SNAP).
inline std::vector<common::ScriptItem> Script(std::string_view keys) {
  std::string error;
  auto script = common::ParseKeyScript(keys, &error);
  EXPECT_TRUE(script) << error;
  return script.value_or(std::vector<common::ScriptItem>{});
}

// The runner's output split into event lines and frames.
inline RunResult ParseRunOutput(const std::string& out) {
  RunResult result;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) result.lines.push_back(line);
  for (std::size_t i = 0; i < result.lines.size(); ++i) {
    const std::string& line = result.lines[i];
    if (!line.starts_with("screen ")) {
      result.events.push_back(line);
      continue;
    }
    if (i + 51 >= result.lines.size()) {
      ADD_FAILURE() << "cut-off frame";
      break;
    }
    Frame frame;
    frame.stamp = line;
    for (int r = 0; r < 25; ++r) {
      frame.text[r] = common::Utf8ToCp437(result.lines[i + 1 + r]).value_or("");
      frame.colour[r] = result.lines[i + 27 + r];
    }
    result.frames.push_back(std::move(frame));
    i += 51;
  }
  return result;
}

// Runs the game on the key script (the runner's syntax: "text", UP, ESC, F1, WAIT:ms, SNAP).
// The run ends with the program, or when the script is spent and the game waits for a key
// or has polled idle_ms of virtual time.
inline RunResult RunGame(const Folder& folder, std::string_view keys, RunOptions options = {}) {
  EXPECT_FALSE(options.go_on) << "RunWatched goes on after a run-time error, RunGame never";
  folder.WriteOut();
  auto script = Script(keys);
  common::HeadlessRunOptions run;
  run.folder = folder.path();
  run.start_micros = *common::ParseClockTime(options.time);
  run.idle_ms = options.idle_ms;
  std::ostringstream out;
  const char* program = options.build == game::BuildKind::kText ? "kestro-text" : "kestro-window";
  EXPECT_TRUE(common::RunHeadless(replay::Programs(), program, std::move(script), run, out));
  return ParseRunOutput(out.str());
}

}  // namespace game_test
