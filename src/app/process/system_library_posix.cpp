// SPDX-License-Identifier: GPL-3.0-or-later
#include <dlfcn.h>

#include <string_view>

#include "app/process/printable_text.hpp"
#include "app/process/system_library.hpp"

namespace potential {

SystemLibrary::SystemLibrary(const char* soname) : soname_(soname) {
  handle_ = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (handle_ != nullptr) {
    return;
  }
  const char* error = ::dlerror();
  std::string_view reason = error != nullptr ? error : "no reason given";
  // The loader starts with the soname when it found no file by it; a file
  // it found and refused it names by its path, which is worth keeping.
  const std::string prefix = std::string(soname) + ": ";
  if (reason.starts_with(prefix)) {
    reason.remove_prefix(prefix.size());
  }
  problem_ = std::string(soname) + " could not be loaded: " + printable_text(reason);
}

void* SystemLibrary::find(const char* name) {
  if (handle_ == nullptr) {
    return nullptr;
  }
  void* symbol = ::dlsym(handle_, name);
  if (symbol == nullptr) {
    handle_ = nullptr;  // left open: a library once loaded stays in the process
    problem_ = std::string(soname_) + " cannot be used: it has no " + name;
  }
  return symbol;
}

}  // namespace potential
