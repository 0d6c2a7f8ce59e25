// SPDX-License-Identifier: GPL-3.0-or-later
// A stand-in for the toolkit module, built three ways: this build's, another
// build's, and one that exports nothing of a module.
#include <cstdio>
#include <cstdlib>

#include "app/graph_popup/module/toolkit_module.hpp"

// Marks that the module's code ran as it was loaded, where a test asks:
// a module the program refuses must never get that far.
__attribute__((constructor)) static void mark_that_it_ran() {
  if (const char* mark = std::getenv("POTENTIAL_FAKE_MODULE_RAN")) {
    if (std::FILE* file = std::fopen(mark, "w")) {
      std::fclose(file);
    }
  }
}

#ifdef FAKE_MODULE_BUILD
namespace {

void start(const potential::WindowDisplay&) {}

int show(const potential::GraphData& graph) {
  return static_cast<int>(graph.x.size());
}

const potential::ToolkitModule fake{start, show};

}  // namespace

extern "C" __attribute__((visibility("default"))) const char* potential_toolkit_module_build() {
  return FAKE_MODULE_BUILD;
}

extern "C" __attribute__((visibility("default"))) const potential::ToolkitModule*
potential_toolkit_module() {
  return &fake;
}
#else
extern "C" __attribute__((visibility("default"))) int something_else() {
  return 0;
}
#endif
