#pragma once

// Helpers for the scenarios of the command line, the typed commands and the ways out.

#include <pthread.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "common/text_record.hpp"
#include "tests/game/game_fixture.hpp"

namespace game_test {

// A game in progress in room nr, the figure at (10, 20), the demons at their new-game pace.
inline game::GameState InRoom(int nr) {
  game::GameState s = Folder::NewGame();
  s.NR = static_cast<float>(nr);
  s.L = 10;
  s.H = 20;
  return s;
}

// The key script that types these code page 437 bytes, one key each.
inline std::string Keys(std::string_view bytes) {
  std::string keys;
  for (char c : bytes) keys += "KEY:" + std::to_string(static_cast<unsigned char>(c)) + " ";
  return keys;
}
// The same, then Enter.
inline std::string Typed(std::string_view line) {
  return Keys(line) + "ENTER ";
}

// The game state that a saved-game file holds (only the saved variables), or a fresh state
// when the file holds no game.
inline game::GameState ReadSavedGame(const Folder& folder, const std::string& file = "GAMEA.SAV") {
  const std::string bytes = folder.ReadFile(file);
  common::RecordReader reader(bytes);
  game::GameState s;
  std::string marker;
  reader.ReadTextField(marker);
  if (marker != game::kGameMarker) return s;
  for (auto field : game::kSavedFields) reader.ReadNumberField(s.*field);
  return s;
}

// The saved variables of two states, as the file would hold them.
inline std::string SavedForm(const game::GameState& s) {
  std::vector<common::Field> numbers;
  for (auto field : game::kSavedFields) numbers.emplace_back(s.*field);
  return common::EncodeRecord({std::string(game::kGameMarker)}) + common::EncodeRecord(numbers);
}

// Runs the game on a thread with a small stack, so that calls left pending pass after pass
// would overflow it.
inline RunResult RunGameOnSmallStack(const Folder& folder, std::string_view keys,
                                     std::size_t stack_bytes, RunOptions options = {}) {
  struct Job {
    const Folder* folder;
    std::string_view keys;
    RunOptions options;
    RunResult result;
  } job{&folder, keys, options, {}};
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, stack_bytes);
  pthread_t thread;
  const int started = pthread_create(
      &thread, &attr,
      [](void* p) -> void* {
        Job& j = *static_cast<Job*>(p);
        j.result = RunGame(*j.folder, j.keys, j.options);
        return nullptr;
      },
      &job);
  pthread_attr_destroy(&attr);
  EXPECT_EQ(started, 0);
  if (started == 0) pthread_join(thread, nullptr);
  return job.result;
}

inline std::string Blanks(int n) {
  return std::string(static_cast<std::size_t>(n), ' ');
}

}  // namespace game_test
