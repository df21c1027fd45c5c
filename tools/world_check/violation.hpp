#pragma once

#include <optional>
#include <string>

#include "tools/world_check/world_probe.hpp"

namespace world {

// One thing the world gets wrong: "room 5 (2, 11): rule 3: what".
struct Violation {
  int room = -1;  // -1: the file as a whole
  std::optional<Spot> at;
  int rule = 0;
  std::string what;

  std::string Text() const;
};

}  // namespace world
