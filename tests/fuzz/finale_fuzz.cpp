// ZARPELO over any maze file: the input is ZARPELO.DAT. A file that passes the code check is
// drawn and walked by one fixed run of moves: up and left past the top left corner, down, along
// row 3 and up beside the exit, left onto it, then down and right past the screen's edges and
// left again, more moves in all than the budget allows.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "tests/fuzz/fuzz_folder.hpp"

namespace {

struct Moves {
  char key;
  int times;
};
constexpr Moves kWalk[] = {{'8', 2}, {'4', 2},  {'2', 2}, {'6', 78}, {'8', 1},
                           {'4', 1}, {'2', 25}, {'6', 5}, {'4', 110}};

const fuzz::ScratchFolder& Folder() {
  static const fuzz::ScratchFolder folder;
  static const bool program_file = (folder.Write("ZARPELO.TRF", "ZARPELO"), true);
  (void)program_file;
  return folder;
}

std::vector<common::ScriptItem> Walk() {
  std::vector<common::ScriptItem> keys;
  for (const Moves& m : kWalk) keys.insert(keys.end(), m.times, fuzz::Key(m.key));
  return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzz::ScratchFolder& folder = Folder();
  static const std::vector<common::ScriptItem> walk = Walk();
  folder.Write("ZARPELO.DAT", std::string_view(reinterpret_cast<const char*>(data), size));
  fuzz::RunProgram(folder, "zarpelo", walk);
  return 0;
}
