#pragma once

#include <vector>

#include "common/backends/headless_run.hpp"

namespace replay {

// Every program the runner can start, by its runner name. A program whose code is not built
// yet is listed without a main.
const std::vector<common::HeadlessProgram>& Programs();

}  // namespace replay
