/*
 * Formats a violation as one line; a negative room prints as the file's name, a missing cell as
 * nothing.
 */
#include "tools/world_check/violation.hpp"

namespace world {

std::string Violation::Text() const {
  std::string text = room < 0 ? std::string("VRIMDAT.TRF") : "room " + std::to_string(room);
  if (at) text += " (" + std::to_string(at->row) + ", " + std::to_string(at->column) + ")";
  return text + ": rule " + std::to_string(rule) + ": " + what;
}

}  // namespace world
