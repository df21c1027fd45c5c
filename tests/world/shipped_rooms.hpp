/*
 * Reads files whole, as raw bytes, and pairs each text with its bare file name in the form the
 * room compiler takes, for the room folder or for a single fixture.
 */
#pragma once

// The shipped room sources of data/rooms/, and shipped data with one room replaced.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/roomc/room_compiler.hpp"

namespace world_test {

inline std::string ReadFile(const std::filesystem::path& path) {
  // A path that cannot be opened gives an empty string; nothing is thrown.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline std::vector<roomc::SourceFile> ShippedSources() {
  std::vector<std::filesystem::path> paths;
  for (const auto& entry : std::filesystem::directory_iterator(KESTRO_ROOM_SOURCE_DIR)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("room_", 0) == 0 && entry.path().extension() == ".txt")
      paths.push_back(entry.path());
  }
  // Directory iteration has no defined order, so sorting keeps the list the same from run to run.
  std::sort(paths.begin(), paths.end());
  std::vector<roomc::SourceFile> sources;
  for (const auto& p : paths) sources.push_back({p.filename().string(), ReadFile(p)});
  return sources;
}

inline roomc::SourceFile Fixture(const std::string& name) {
  return {name, ReadFile(std::filesystem::path(KESTRO_WORLD_FIXTURES) / name)};
}

}  // namespace world_test
