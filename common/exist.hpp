#pragma once

#include <string>

#include "common/console.hpp"

namespace common {

// The file presence test every program runs first on its own program file. Sets EXISTERGBNS to 1
// when the file is present and holds something; a missing file is created and an empty one (no
// byte, or byte 26 first) deleted, and EXISTERGBNS becomes 0.
void EXIST(Console& console, const std::string& name, float& EXISTERGBNS);

}  // namespace common
