#include "app/grid.hpp"

// The command line is accepted and ignored: the program has no options.
int main() {
  potential::Grid grid;
  potential::sample_potential(grid);
  return 0;
}
