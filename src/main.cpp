/*
 * Hands control to core::run and exits with 0 once that returns.
 */
#include "core/run.hpp"

int main() {
  core::run();
  return 0;
}
