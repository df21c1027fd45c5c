#pragma once

// A program folder of its own for each fuzzing process, on tmpfs where there is one: the
// programs read their files from a folder, and every input is written there before a run.
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "common/backends/headless.hpp"
#include "common/backends/headless_run.hpp"
#include "common/console.hpp"
#include "common/program_exit.hpp"
#include "tools/replayer/programs.hpp"

namespace fuzz {

// Named after the process. A process that crashes or times out leaves its folder behind, so
// each new one first clears the folders of processes that are gone.
class ScratchFolder {
 public:
  ScratchFolder() {
    const std::filesystem::path parent =
        std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
    const std::string prefix = "kestro-fuzz-";
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(parent, ec)) {
      const std::string name = entry.path().filename().string();
      if (name.rfind(prefix, 0) != 0) continue;
      const long pid = std::strtol(name.c_str() + prefix.size(), nullptr, 10);
      if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) {
        std::filesystem::remove_all(entry.path(), ec);
      }
    }
    path_ = parent / (prefix + std::to_string(::getpid()));
    std::filesystem::remove_all(path_, ec);
    if (!std::filesystem::create_directory(path_, ec)) std::abort();
  }
  ~ScratchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

  void Write(const std::string& name, std::string_view bytes) const {
    std::ofstream out(path_ / name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) std::abort();
  }
  void Remove(const std::string& name) const {
    std::error_code ec;
    std::filesystem::remove(path_ / name, ec);
  }

 private:
  std::filesystem::path path_;
};

// Runs one program of the replay tool in the folder with these keys, as the replay tool does
// but without its event lines and final frame; the run ends when the program ends or next waits
// for a key past the script.
inline void RunProgram(const ScratchFolder& folder, const std::string& name,
                       std::vector<common::ScriptItem> keys) {
  static std::ostream nowhere(nullptr);
  const common::HeadlessProgram* program = common::FindHeadlessProgram(replay::Programs(), name);
  if (!program) std::abort();
  common::HeadlessBackend backend(std::move(keys), {.idle_ms = 1}, nowhere);
  common::Console console(backend, {folder.path(), program->windowed_runtime});
  try {
    program->main(console);
  } catch (const common::ProgramExit&) {
    // An end, a hand-over, a run-time error or the end of the keys: every way a program stops.
  }
}

inline common::ScriptItem Key(char c) {
  common::ScriptItem item;
  item.key = common::KeyEvent::Char(static_cast<std::uint8_t>(c));
  return item;
}

}  // namespace fuzz
