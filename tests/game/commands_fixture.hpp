#pragma once

// Helpers for the scenarios of the command line, the typed commands and the ways out.

#include <pthread.h>
#include <sys/mman.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "common/text_record.hpp"
#include "tests/game/game_fixture.hpp"

namespace game_test {

// A game in progress in room nr, the figure at (10, 20), the demons at their new-game pace.
inline game::GameState InRoom(int nr) {
  return Folder::NewGameAt(nr, 10, 20);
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

struct StackRun {
  RunResult result;
  std::size_t stack_used = 0;  // the deepest the run's stack went, in bytes
};

// Runs the game on a thread of its own whose stack is marked beforehand, and measures how deep
// the run went: a call left pending at each pass shows as a stack growing with the passes.
inline StackRun RunGameMeasuringStack(const Folder& folder, std::string_view keys,
                                      RunOptions options = {}) {
  constexpr std::size_t kPage = 4096;
  constexpr std::size_t kBytes = 16 << 20;
  constexpr unsigned char kMark = 0xA5;
  void* memory = std::aligned_alloc(kPage, kBytes);
  EXPECT_NE(memory, nullptr);
  if (!memory) return {};
  auto* bytes = static_cast<unsigned char*>(memory);
  std::memset(bytes, kMark, kBytes);
  // The lowest page guards against running off the end.
  ::mprotect(bytes, kPage, PROT_NONE);
  struct Job {
    const Folder* folder;
    std::string_view keys;
    RunOptions options;
    RunResult result;
  } job{&folder, keys, options, {}};
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstack(&attr, bytes, kBytes);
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
  StackRun run;
  if (started == 0) {
    pthread_join(thread, nullptr);
    std::size_t untouched = kPage;
    while (untouched < kBytes && bytes[untouched] == kMark) ++untouched;
    run.stack_used = kBytes - untouched;
  }
  ::mprotect(bytes, kPage, PROT_READ | PROT_WRITE);
  std::free(memory);
  run.result = std::move(job.result);
  return run;
}

inline std::string Blanks(int n) {
  return std::string(static_cast<std::size_t>(n), ' ');
}

}  // namespace game_test
