#pragma once

#include <string>
#include <vector>

namespace slots_test {

// Whole screens as the headless runner writes them (UTF-8 rows, colour digits).
extern const std::vector<std::string> kMenuScreen;
extern const std::vector<std::string> kMenuColours;
extern const std::vector<std::string> kEliminationScreen;
extern const std::vector<std::string> kRegistrationScreen;

}  // namespace slots_test
