/*
 * Runs the slot manager on the console that RunInWindow supplies.
 */
#include "common/backends/real_main.hpp"
#include "slots/merivalt.hpp"

int main() {
  return common::RunInWindow([](common::Console& c) { slots::SlotManagerMain(c); }, false);
}
