#include "game/saved_game.hpp"

namespace game {

std::string SavedGameFile(const GameState& s) {
  // The comparison is exact: a lower-case or padded name selects no slot.
  for (const char* slot : {"GAMEA", "GAMEB", "GAMEC"}) {
    if (s.GAMEN == slot) return std::string(slot) + ".SAV";
  }
  return {};
}

void SaveGame(Game& g) {
  const std::string file = SavedGameFile(g.state);
  // With no slot no file is open, and the writes go to the run-time error report.
  if (!file.empty()) g.console.OpenFile(file, common::Console::FileMode::kOutput);
  g.console.WriteRecord({std::string(kGameMarker)});
  std::vector<common::Field> numbers;
  numbers.reserve(kSavedFields.size());
  for (auto field : kSavedFields) numbers.emplace_back(g.state.*field);
  g.console.WriteRecord(numbers);
  g.console.CloseFile();
}

void ReadSavedFields(Game& g) {
  // One input statement: a file that ends early is reported once, at the first missing field,
  // which reads as 0 when the windowed runtime goes on; the fields after it keep their values.
  for (auto field : kSavedFields) {
    const bool past_end = g.console.FileAtEnd();
    g.state.*field = g.console.ReadNumberField();
    if (past_end) break;
  }
}

}  // namespace game
