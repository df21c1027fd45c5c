/*
 * Runs the finale in a window and returns RunInWindow's result as exit status.
 */
#include "common/backends/real_main.hpp"
#include "finale/zarpelo.hpp"

int main() {
  return common::RunInWindow([](common::Console& c) { finale::FinaleMain(c); }, false);
}
