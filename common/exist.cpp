#include "common/exist.hpp"

namespace common {

void EXIST(Console& console, const std::string& name, float& EXISTERGBNS) {
  // Opening for appending creates a missing file without ever writing to an existing one
  // (a running program's own file can't be opened for writing here).
  console.OpenFile(name, Console::FileMode::kAppend);
  console.CloseFile();
  console.OpenFile(name, Console::FileMode::kInput);
  if (console.FileAtEnd()) {
    EXISTERGBNS = 0;
    console.CloseFile();
    console.DeleteFile(name);
  } else {
    EXISTERGBNS = 1;
  }
  console.CloseFile();
}

}  // namespace common
