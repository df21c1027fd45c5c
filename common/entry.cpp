/*
 * Runs one program on a Console in its own folder and catches the ProgramExit that ends it. It
 * then returns the status, or replaces the process with the next program.
 */
#include "common/entry.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <string>

#include "common/program_exit.hpp"

namespace common {

std::filesystem::path ProgramFolderOfSelf() {
  std::error_code ec;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  // Without a readable link, the current folder stands in.
  if (ec) return std::filesystem::current_path();
  return self.parent_path();
}

int RunMain(Backend& backend, const std::function<void(Console&)>& main, bool windowed_runtime) {
  const auto folder = ProgramFolderOfSelf();
  std::error_code ec;
  std::filesystem::current_path(folder, ec);
  Console console(backend, {folder, windowed_runtime});
  ProgramExit exit;
  try {
    main(console);
  } catch (const ProgramExit& e) {
    exit = e;
  }
  if (exit.kind != ProgramExit::Kind::kRun) {
    backend.Shutdown();
    return exit.status;
  }

  const std::string path = (folder / exit.program).string();
  std::string arg0 = exit.program;
  char* args[] = {arg0.data(), nullptr};
  backend.HandOver();
  ::execv(path.c_str(), args);
  // Reached only when execv failed; errno is saved before Shutdown can change it.
  const int error = errno;
  backend.Shutdown();
  std::cerr << "Cannot start " << exit.program << ": " << std::strerror(error) << "\n";
  return 1;
}

}  // namespace common
