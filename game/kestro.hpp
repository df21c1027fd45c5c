#pragma once

#include "common/console.hpp"

namespace game {

// The two builds of the game differ only in the clock that paces the demons.
enum class BuildKind { kWindow, kText };

// The whole game, from its presence test to the end of the program.
void RunKestro(common::Console& console, BuildKind build);

}  // namespace game
