// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace potential {

// A system library opened by its soname when the program first needs it,
// found by the dynamic loader as it finds any library the program links,
// and never closed: the toolkit, loaded later, links the same library and
// is given the copy already in the process, with whatever was set in it.
class SystemLibrary {
 public:
  explicit SystemLibrary(const char* soname);

  bool loaded() const { return handle_ != nullptr; }
  // Why it is not usable ("libXau.so.6 could not be loaded: …"); empty while
  // it is.
  const std::string& problem() const { return problem_; }

  // Sets `entry` to the library's symbol `name` (a function or data), or,
  // when it has none, makes the library unusable and says so.
  template <typename Entry>
  void take(Entry*& entry, const char* name) {
    entry = reinterpret_cast<Entry*>(find(name));
  }

 private:
  void* find(const char* name);

  const char* soname_;
  void* handle_ = nullptr;
  std::string problem_;
};

}  // namespace potential
