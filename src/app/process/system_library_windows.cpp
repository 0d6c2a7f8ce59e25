// SPDX-License-Identifier: GPL-3.0-or-later
#include <windows.h>

#include "app/process/system_library.hpp"
#include "app/process/wide_text_windows.hpp"

namespace potential {

// Only the system's own folder is searched: a DLL of the same name beside
// the program or in the current folder is never taken for it.
SystemLibrary::SystemLibrary(const char* soname) : soname_(soname) {
  const std::wstring name = wide_text(soname).value_or(L"");
  handle_ = ::LoadLibraryExW(name.c_str(), nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (handle_ == nullptr) {
    problem_ = std::string(soname) + " could not be loaded: " + system_error_text(::GetLastError());
  }
}

void* SystemLibrary::find(const char* name) {
  if (handle_ == nullptr) {
    return nullptr;
  }
  void* symbol = reinterpret_cast<void*>(::GetProcAddress(static_cast<HMODULE>(handle_), name));
  if (symbol == nullptr) {
    handle_ = nullptr;  // left loaded: a library once loaded stays in the process
    problem_ = std::string(soname_) + " cannot be used: it has no " + name;
  }
  return symbol;
}

}  // namespace potential
