#pragma once

#include <string>

namespace common {

// Thrown to end a program: it unwinds to the entry point, which exits, or starts the next
// program. Deliberately not a std::exception, so no ordinary handler swallows it.
struct ProgramExit {
  enum class Kind {
    kEnd,             // EndProgram
    kRun,             // RunProgram: start `program` next
    kError,           // a run-time error ended the program
    kInputExhausted,  // the headless key script ran out
  };
  Kind kind = Kind::kEnd;
  std::string program;
  int status = 0;
};

}  // namespace common
