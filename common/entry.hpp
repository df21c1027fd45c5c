#pragma once

#include <filesystem>
#include <functional>

#include "common/backend.hpp"
#include "common/console.hpp"

namespace common {

// The folder of the running program file: every program finds its files there.
std::filesystem::path ProgramFolderOfSelf();

// Runs a program on a real backend in its program folder (made the current folder too). Returns
// the exit status; a hand-over to another program shuts the backend down and execs that
// program file directly, so this returns only when the exec fails.
int RunMain(Backend& backend, const std::function<void(Console&)>& main, bool windowed_runtime);

}  // namespace common
