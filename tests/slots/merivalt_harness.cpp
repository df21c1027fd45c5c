/*
 * Runs the manager in a throwaway folder and turns the headless runner's text output into events
 * and frames that tests can compare. The SlotFolder constructor fills the folder, Run plays a key
 * script in it and parses what was written, and the destructor deletes the folder. Frame then
 * looks up cells of one screen by row and column counted from 1. Files are written and read in
 * binary, so tests compare exact bytes.
 */
#include "tests/slots/merivalt_harness.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

#include "common/backends/headless_run.hpp"
#include "common/cp437.hpp"
#include "tools/replayer/programs.hpp"

namespace slots_test {

std::string Frame::At(int row, int column, int length) const {
  // In UTF-8 a glyph may take several bytes, so the row is converted first to make one byte one
  // column. At(10, 20, 9) then takes bytes 19 to 27.
  const auto bytes = common::Utf8ToCp437(rows.at(static_cast<std::size_t>(row - 1)));
  if (!bytes) return "<not code page 437>";
  return bytes->substr(static_cast<std::size_t>(column - 1), static_cast<std::size_t>(length));
}

char Frame::ColourAt(int row, int column) const {
  // Colours above 9 go on into the letters: 'a' is 10 and 'u' is 30.
  return colours.at(static_cast<std::size_t>(row - 1)).at(static_cast<std::size_t>(column - 1));
}

std::vector<int> Frame::BarRows() const {
  std::vector<int> out;
  for (int row = 1; row <= 25; ++row) {
    if (At(row, 10, 2) == kBar) out.push_back(row);
  }
  return out;
}

int RunResult::CountEvent(std::string_view line) const {
  return static_cast<int>(std::count(events.begin(), events.end(), line));
}

std::string SnapAfterEach(const std::vector<std::string>& keys) {
  std::string out;
  for (const std::string& key : keys) out += key + " SNAP ";
  return out;
}

std::string TextRecordOf(std::string_view text) {
  return '"' + std::string(text) + "\"\r\n";
}

SlotFolder::SlotFolder(std::string_view a, std::string_view b, std::string_view c) {
  // mkdtemp overwrites the X's in place, so this has to be a writable array.
  char templ[] = "/tmp/merivalt-test-XXXXXX";
  path_ = ::mkdtemp(templ);
  Write("MERIVALT.TRF", "MERIVALT");
  Write("KESTRO.TRF", "KESTRO");
  Write("GAMEA.SVN", TextRecordOf(a));
  Write("GAMEB.SVN", TextRecordOf(b));
  Write("GAMEC.SVN", TextRecordOf(c));
}

SlotFolder::~SlotFolder() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void SlotFolder::Write(const std::string& name, std::string_view bytes) const {
  std::ofstream(path_ / name, std::ios::binary) << bytes;
}

void SlotFolder::Remove(const std::string& name) const {
  std::filesystem::remove(path_ / name);
}

std::optional<std::string> SlotFolder::Read(const std::string& name) const {
  std::ifstream in(path_ / name, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::pair<std::string, std::string>> SlotFolder::Snapshot() const {
  std::vector<std::pair<std::string, std::string>> out;
  for (const auto& entry : std::filesystem::directory_iterator(path_)) {
    const std::string name = entry.path().filename().string();
    out.emplace_back(name, Read(name).value_or(""));
  }
  // Directory order is unspecified; sorting lets two snapshots compare equal.
  std::sort(out.begin(), out.end());
  return out;
}

RunResult SlotFolder::Run(std::string_view keys) const {
  std::string error;
  auto script = common::ParseKeyScript(keys, &error);
  EXPECT_TRUE(script) << error;
  // EXPECT_TRUE does not stop the run. The result returned here has no frames, so last() must not
  // be called on it.
  if (!script) return {};
  common::HeadlessRunOptions options;
  options.folder = path_;
  std::ostringstream out;
  EXPECT_TRUE(common::RunHeadless(replay::Programs(), "merivalt", *script, options, out));

  RunResult result;
  std::istringstream in(out.str());
  for (std::string line; std::getline(in, line);) {
    if (!line.starts_with("screen ")) {
      result.events.push_back(line);
      continue;
    }
    Frame frame;
    frame.stamp = line.substr(7);
    // The count is tested before getline, so the loop stops after 25 rows without swallowing the
    // "colours" line.
    for (int r = 0; r < 25 && std::getline(in, line); ++r) frame.rows.push_back(line);
    std::getline(in, line);  // "colours"
    for (int r = 0; r < 25 && std::getline(in, line); ++r) frame.colours.push_back(line);
    result.frames.push_back(std::move(frame));
  }
  return result;
}

}  // namespace slots_test
