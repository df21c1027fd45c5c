/*
 * Builds a real backend, runs the program on it and turns a standard exception from either step
 * into a message and status 1.
 */
#include "common/backends/real_main.hpp"

#include <cstdio>
#include <exception>
#include <memory>

#include "common/backends/terminal.hpp"
#include "common/backends/window.hpp"
#include "common/entry.hpp"

namespace common {
namespace {

template <typename RealBackend>
int Run(const std::function<void(Console&)>& program, bool windowed_runtime) {
  std::unique_ptr<RealBackend> backend;
  try {
    // Has its own try block because a failed constructor leaves no backend to shut down.
    backend = std::make_unique<RealBackend>();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  try {
    return RunMain(*backend, program, windowed_runtime);
  } catch (const std::exception& e) {
    // Whatever went wrong, the screen and keyboard go back to the player first.
    backend->Shutdown();
    // Must follow Shutdown: the terminal backend can have standard error pointed at /dev/null
    // until then.
    std::fprintf(stderr, "Internal failure: %s\n", e.what());
    return 1;
  }
}

}  // namespace

int RunInTerminal(const std::function<void(Console&)>& program) {
  return Run<TerminalBackend>(program, false);
}

int RunInWindow(const std::function<void(Console&)>& program, bool windowed_runtime) {
  return Run<WindowBackend>(program, windowed_runtime);
}

}  // namespace common
