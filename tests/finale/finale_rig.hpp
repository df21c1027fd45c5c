#pragma once

// Runs the finale whole on the headless backend in a folder of its own, and keeps what it left:
// the event lines, the screen and how it ended.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "common/backends/headless.hpp"
#include "common/console.hpp"
#include "common/program_exit.hpp"
#include "common/text_record.hpp"
#include "finale/file_code.hpp"
#include "finale/zarpelo.hpp"

namespace finale::testing {

class Folder {
 public:
  Folder() {
    char tmpl[] = "/tmp/zarpelo-test-XXXXXX";
    path_ = ::mkdtemp(tmpl);
    Write("ZARPELO.TRF", "ZARPELO");
  }
  ~Folder() { std::filesystem::remove_all(path_); }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(path_ / name, std::ios::binary) << bytes;
  }
  void Remove(const std::string& name) const { std::filesystem::remove(path_ / name); }
  bool Has(const std::string& name) const { return std::filesystem::exists(path_ / name); }

 private:
  std::filesystem::path path_;
};

// A maze row written readably: '#' a wall, '.' a floor cell, any other byte as it is.
inline std::string Cells(const std::string& readable) {
  std::string row;
  for (const char c : readable) {
    row.push_back(c == '#' ? kWallCode : c == '.' ? kFloorCode : c);
  }
  return row;
}

// The maze file, one quoted field per record as the compiler writes it.
inline std::string MazeFile(const std::vector<std::string>& readable_rows,
                            const std::string& code = BuildExpectedFileCode(),
                            const std::string& trailer = BuildTrailer()) {
  std::string bytes = common::EncodeRecord({code});
  for (const auto& row : readable_rows) bytes += common::EncodeRecord({Cells(row)});
  return bytes + common::EncodeRecord({trailer});
}

inline std::string Repeat(const std::string& token, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += token + " ";
  return out;
}

struct Outcome {
  std::vector<std::string> events;
  common::CharacterScreen screen;
  common::ProgramExit::Kind exit = common::ProgramExit::Kind::kEnd;
  std::int64_t end_micros = 0;  // the virtual clock when the run stopped

  std::vector<std::string> Tones() const {
    std::vector<std::string> tones;
    for (const auto& e : events) {
      if (e.starts_with("tone ")) tones.push_back(e);
    }
    return tones;
  }
  bool Ended() const { return !events.empty() && events.back() == "end"; }
  // Bytes of a row from a column on.
  std::string Text(int row, int column = 1, int count = common::kColumns) const {
    std::string s;
    for (int c = column; c < column + count && c <= common::kColumns; ++c) {
      s.push_back(static_cast<char>(screen.At(row, c).ch));
    }
    return s;
  }
  int Char(int row, int column) const { return screen.At(row, column).ch; }
  int Colour(int row, int column) const { return screen.At(row, column).fg; }
};

// Keys as a key script; once they are used up the program sees `idle_ms` quiet polls and stops.
inline Outcome RunFinale(const Folder& folder, const std::string& keys, int idle_ms = 20) {
  std::string error;
  auto script = common::ParseKeyScript(keys, &error);
  if (!script) std::abort();
  std::ostringstream log;
  common::HeadlessBackend backend(std::move(*script), {.idle_ms = idle_ms}, log);
  common::Console console(backend, {folder.path(), false});
  Outcome outcome;
  try {
    FinaleMain(console);
    log << "returned\n";
  } catch (const common::ProgramExit& exit) {
    outcome.exit = exit.kind;
    if (exit.kind == common::ProgramExit::Kind::kEnd) log << "end\n";
  }
  std::istringstream lines(log.str());
  for (std::string line; std::getline(lines, line);) outcome.events.push_back(line);
  outcome.screen = console.screen();
  outcome.end_micros = backend.NowMicros();
  return outcome;
}

}  // namespace finale::testing
