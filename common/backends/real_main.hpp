#pragma once

#include <functional>

#include "common/console.hpp"

namespace common {

// A program's whole entry point on a real backend: it runs in its program folder, and returns
// the exit status (a hand-over execs the next program file instead). A backend that cannot
// start says why on standard error and gives status 1.
int RunInTerminal(const std::function<void(Console&)>& program);
// windowed_runtime: the windowed build's runtime ("Press any key to continue" at the end, and
// run-time errors that offer to go on).
int RunInWindow(const std::function<void(Console&)>& program, bool windowed_runtime);

}  // namespace common
