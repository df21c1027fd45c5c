/*
 * Runs the finale in a terminal and returns RunInTerminal's result as exit status.
 */
#include "common/backends/real_main.hpp"
#include "finale/zarpelo.hpp"

int main() {
  return common::RunInTerminal([](common::Console& c) { finale::FinaleMain(c); });
}
