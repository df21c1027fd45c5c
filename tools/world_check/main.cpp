// world_check: proves the room data file against the game's own routines and tables.
//
//   world_check [--intended FILE] [--rules 1,2,3,4,5] VRIMDAT.TRF
//
// Prints every violation as "room R (row, column): rule N: what" and exits 1 when there is
// any; exits 2 when it cannot read its input.

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "tools/world_check/world_check.hpp"

namespace {

// Reads the whole file in binary mode, so carriage returns and byte 26 come through as they stand
// for the record check. Returns false, with `out` untouched, when the file cannot be opened; an
// empty file gives an empty string and true.
bool ReadFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream text;
  text << in.rdbuf();
  out = text.str();
  return true;
}

int Usage() {
  std::cerr << "usage: world_check [--intended FILE] [--rules 1,2,3,4,5] VRIMDAT.TRF\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string room_file_path;
  std::string intended_path;
  world::CheckOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--intended" && i + 1 < argc) {
      intended_path = argv[++i];
    } else if (arg == "--rules" && i + 1 < argc) {
      // The list replaces whatever was set before instead of adding to it, so "--rules 2,4" leaves
      // just bits 2 and 4 set.
      options.rules.reset();
      std::istringstream list(argv[++i]);
      for (std::string n; std::getline(list, n, ',');) {
        // Each item must be a single digit from 1 to 5, which serves directly as the bit number;
        // "12" or the empty item in "1,,2" ends in the usage text.
        if (n.size() != 1 || n[0] < '1' || n[0] > '5') return Usage();
        options.rules.set(static_cast<std::size_t>(n[0] - '0'));
      }
    } else if (room_file_path.empty() && !arg.starts_with("--")) {
      room_file_path = arg;
    } else {
      // A second file name lands here, and so does an option given last without its value.
      return Usage();
    }
  }
  if (room_file_path.empty()) return Usage();
  std::string room_file;
  if (!ReadFile(room_file_path, room_file)) {
    std::cerr << "world_check: cannot read " << room_file_path << "\n";
    return 2;
  }
  std::vector<world::Intended> intended;
  if (!intended_path.empty()) {
    std::string text;
    if (!ReadFile(intended_path, text)) {
      std::cerr << "world_check: cannot read " << intended_path << "\n";
      return 2;
    }
    std::vector<std::string> errors;
    intended = world::ReadIntended(text, errors);
    for (const std::string& e : errors) std::cerr << intended_path << ": " << e << "\n";
    // Every bad line is printed before giving up, so they can be corrected in one go.
    if (!errors.empty()) return 2;
  }
  const world::CheckReport report = world::CheckWorld(room_file, intended, options);
  for (const world::Violation& v : report.violations) std::cout << v.Text() << "\n";
  std::cout << "world_check: " << report.states << " room drawings, " << report.rooms_entered
            << " rooms entered, " << report.reached << " cells reached, "
            << report.violations.size() << " violations\n";
  return report.violations.empty() ? 0 : 1;
}
