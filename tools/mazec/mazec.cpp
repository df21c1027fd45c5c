// mazec SOURCE OUTPUT
// Compiles the finale maze from its text source into the file the finale reads. The source is
// UTF-8, 20 lines of 80 cells, one glyph each: "▓" a wall, "." a floor cell. The file holds the
// file code, the 20 rows as cell codes, and the trailer, one quoted field per record.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "common/cp437.hpp"
#include "common/text_record.hpp"
#include "finale/file_code.hpp"

namespace {

struct SourceGlyph {
  char32_t glyph;
  char code;
};
constexpr SourceGlyph kSourceGlyphs[] = {
    {U'\u2593', finale::kWallCode},
    {U'.', finale::kFloorCode},
};

struct SourceError {
  int line;
  std::string text;
};

bool CodeOf(char32_t glyph, char& code) {
  for (const auto& g : kSourceGlyphs) {
    if (g.glyph == glyph) {
      code = g.code;
      return true;
    }
  }
  return false;
}

// The rows as cell codes, or the first fault found.
std::vector<std::string> ParseSource(const std::string& text, SourceError& error) {
  std::vector<std::string> rows;
  std::size_t pos = 0;
  int line = 0;
  while (pos < text.size()) {
    ++line;
    auto end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string_view source_line(text.data() + pos, end - pos);
    if (!source_line.empty() && source_line.back() == '\r') source_line.remove_suffix(1);
    pos = end + 1;
    std::string row;
    for (std::size_t i = 0; i < source_line.size();) {
      const auto glyph = common::NextUtf8(source_line, i);
      char code = 0;
      if (!glyph || !CodeOf(*glyph, code)) {
        error = {line, "cell " + std::to_string(row.size() + 1) + " is neither a wall nor floor"};
        return {};
      }
      row.push_back(code);
    }
    if (row.size() != finale::kMazeColumns) {
      error = {line, "has " + std::to_string(row.size()) + " cells, not " +
                         std::to_string(finale::kMazeColumns)};
      return {};
    }
    rows.push_back(std::move(row));
  }
  if (rows.size() != finale::kMazeRows) {
    error = {line, "the maze has " + std::to_string(rows.size()) + " rows, not " +
                       std::to_string(finale::kMazeRows)};
    return {};
  }
  return rows;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: mazec SOURCE OUTPUT\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << "mazec: cannot read " << argv[1] << "\n";
    return 1;
  }
  const std::string text{std::istreambuf_iterator<char>(in), {}};
  SourceError error;
  const auto rows = ParseSource(text, error);
  if (rows.empty()) {
    std::cerr << argv[1] << ":" << error.line << ": " << error.text << "\n";
    return 1;
  }

  std::string bytes = common::EncodeRecord({finale::BuildExpectedFileCode()});
  for (const auto& row : rows) bytes += common::EncodeRecord({row});
  bytes += common::EncodeRecord({finale::BuildTrailer()});

  const std::filesystem::path output = argv[2];
  const std::filesystem::path temporary = output.string() + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out.flush()) {
      std::cerr << "mazec: cannot write " << temporary << "\n";
      return 1;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temporary, output, ec);
  if (ec) {
    std::cerr << "mazec: cannot write " << output << ": " << ec.message() << "\n";
    return 1;
  }
  return 0;
}
