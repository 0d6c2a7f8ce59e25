// SPDX-License-Identifier: GPL-3.0-or-later
// A stand-in for the toolkit module, built three ways: this build's, another
// build's, and one that exports nothing of a module.
#include "app/graph_popup/module/toolkit_module.hpp"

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
