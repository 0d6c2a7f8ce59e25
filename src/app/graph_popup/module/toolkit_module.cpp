// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/module/toolkit_module.hpp"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app/graph_popup/module/module_file.hpp"
#include "app/graph_popup/module/toolkit_module_build.hpp"
#include "app/process/printable_text.hpp"

namespace potential {

namespace {

bool exists(const std::string& path) {
  // Follows links, so a link to nothing counts as absent here, unlike in module_place_taken, which
  // looks at the link itself.
  return ::access(path.c_str(), F_OK) == 0;
}

std::string in_quotes(std::string_view path) {
  return "\"" + printable_text(path) + "\"";
}

// dlerror's account, which names the file and the reason.
std::string loader_error() {
  // dlerror forgets the error once it has been read, so this is called once per failure and before
  // any other dl call.
  const char* error = ::dlerror();
  return error != nullptr ? printable_text(error) : std::string("no reason given");
}

// The file the running program's code was mapped from, as the kernel names
// it: not argv[0], which the caller chooses, nor PATH, nor /proc/self/exe,
// which names the dynamic loader where the program was run through it
// (ld.so ./potential).
std::string executable_path() {
  // This function is linked into the program, so the mapping that holds its address is the one
  // made from the program's file.
  const auto here = reinterpret_cast<std::uintptr_t>(&executable_path);
  if (std::FILE* maps = std::fopen("/proc/self/maps", "re")) {
    char line[4096 + 256];
    std::string found;
    while (found.empty() && std::fgets(line, sizeof line, maps) != nullptr) {
      unsigned long from = 0;
      unsigned long to = 0;
      int path_at = 0;
      // The %n adds nothing to sscanf's count, so 2 means both addresses were read; path_at is
      // where the text after the four skipped fields starts. Testing for '/' passes over mappings
      // with no file and names such as [heap].
      if (std::sscanf(line, "%lx-%lx %*s %*s %*s %*s %n", &from, &to, &path_at) >= 2 &&
          path_at > 0 && here >= from && here < to && line[path_at] == '/') {
        found = line + path_at;
        found.erase(found.find_last_not_of('\n') + 1);
      }
    }
    std::fclose(maps);
    // The kernel adds this ending when the mapped file has been unlinked: the text is then no
    // usable path, and the link below is tried instead.
    if (!found.empty() && found.find(" (deleted)") == std::string::npos) {
      return found;
    }
  }
  char path[4096];
  // readlink writes no terminating null, so the string is built from the length it returns; a
  // failure gives an empty path.
  const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
  return length > 0 ? std::string(path, static_cast<std::size_t>(length)) : std::string();
}

std::string executable_folder() {
  const std::string executable = executable_path();
  // "/usr/bin/potential" gives "/usr/bin"; an empty path stays empty, which module_candidates
  // takes as having no program folder.
  return executable.substr(0, executable.rfind('/'));
}

std::string missing_module(const std::vector<std::string>& candidates) {
  std::string problem = "the graph module is missing (looked for";
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    problem += (i == 0 ? " " : " and ") + in_quotes(candidates[i]);
  }
  return problem + ")";
}

// The module, checked, then loaded; null with the reason in `problem`
// where it is not.
void* load_checked(const std::string& path, std::string& problem) {
  const ModuleFile file = check_module_file(path, trusted_owners());
  if (file.outcome != ModuleFile::Outcome::ready) {
    problem = "the graph module " + in_quotes(path) + " " + file.problem;
    return nullptr;
  }
  // Never closed: the toolkit does not survive being unloaded.
  void* library = ::dlopen(file.resolved.c_str(), RTLD_NOW | RTLD_LOCAL);
  // With RTLD_NOW a function the module needs and cannot find fails here, with a reason to report,
  // rather than at its first call.
  if (library == nullptr) {
    problem = "the graph module " + in_quotes(path) + " could not be loaded: " + loader_error();
  }
  return library;
}

}  // namespace

std::string_view this_build() {
  return toolkit_module_build;
}

LoadedModule load_toolkit_module(const std::vector<std::string>& candidates,
                                 std::string_view build) {
  for (const std::string& path : candidates) {
    // Only an empty place leads on to the next candidate; from here on every outcome returns, so a
    // broken link is reported rather than passed over.
    if (!module_place_taken(path)) {
      continue;
    }
    std::string problem;
    void* library = load_checked(path, problem);
    if (library == nullptr) {
      return {nullptr, problem};
    }
    using BuildOf = const char* (*)();
    using ModuleOf = const ToolkitModule* (*)();
    auto* build_of = reinterpret_cast<BuildOf>(::dlsym(library, toolkit_module_build_symbol));
    if (build_of == nullptr) {
      return {nullptr, "the graph module " + in_quotes(path) + " is not one of this program's"};
    }
    // The view points into the module's own memory, which stays mapped because the library is
    // never closed, even when the module is turned down.
    const std::string_view module_build = build_of();
    if (module_build != build) {
      return {nullptr, "the graph module " + in_quotes(path) + " is from another build (" +
                           printable_text(module_build) + ", not " + printable_text(build) + ")"};
    }
    auto* module_of = reinterpret_cast<ModuleOf>(::dlsym(library, toolkit_module_symbol));
    // A missing symbol and a function that returns null end in the same message.
    const ToolkitModule* module = module_of != nullptr ? module_of() : nullptr;
    if (module == nullptr) {
      return {nullptr, "the graph module " + in_quotes(path) + " offers nothing"};
    }
    return {module, std::string()};
  }
  return {nullptr, missing_module(candidates)};
}

std::vector<std::string> module_candidates(std::string_view program_folder,
                                           std::string_view from_program,
                                           std::string_view install_folder) {
  std::vector<std::string> candidates;
  // Each place once, named plainly: an installed program's own library
  // folder (../lib/… from its bin/) is often the one it was built for.
  const auto add = [&candidates](const std::string& path) {
    // Works on the text alone, without looking at the disk: "/usr/bin/../lib/potential/m.so"
    // becomes "/usr/lib/potential/m.so", which then matches an install folder of
    // "/usr/lib/potential" and is listed once.
    const std::string plain = std::filesystem::path(path).lexically_normal().string();
    if (std::find(candidates.begin(), candidates.end(), plain) == candidates.end()) {
      candidates.push_back(plain);
    }
  };
  const std::string file(toolkit_module_file);
  // The order of the calls to add is the order of the search. Without a program folder these two
  // paths would start at the root, so they are left out.
  if (!program_folder.empty()) {
    const std::string beside(program_folder);
    add(beside + "/" + file);
    add(beside + "/" + std::string(from_program) + "/" + file);
  }
  add(std::string(install_folder) + "/" + file);
  return candidates;
}

std::vector<std::string> toolkit_module_candidates() {
  return module_candidates(executable_folder(), toolkit_module_from_program,
                           toolkit_module_install_folder);
}

bool toolkit_has_wayland_plugin() {
  std::vector<std::string> folders;
  // Taken whole as one folder that holds the plugins itself, whereas each entry of QT_PLUGIN_PATH
  // is split off at a colon and has "/platforms" added.
  if (const char* platforms = std::getenv("QT_QPA_PLATFORM_PLUGIN_PATH")) {
    folders.emplace_back(platforms);
  }
  if (const char* plugins = std::getenv("QT_PLUGIN_PATH")) {
    std::string_view list = plugins;
    while (!list.empty()) {
      const std::size_t colon = list.find(':');
      folders.push_back(std::string(list.substr(0, colon)) + "/platforms");
      // The last entry has no colon: npos + 1 wraps to 0, so without this case the same list would
      // come back and the loop would never end.
      list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
    }
  }
  folders.push_back(std::string(toolkit_plugin_folder) + "/platforms");
  for (const std::string& folder : folders) {
    // A variable that is set but empty gives an empty folder, which would otherwise mean looking
    // in the root.
    if (!folder.empty() && exists(folder + "/libqwayland-generic.so")) {
      return true;
    }
  }
  return false;
}

std::optional<std::string> toolkit_module_missing() {
  const std::vector<std::string> candidates = toolkit_module_candidates();
  for (const std::string& path : candidates) {
    // The same test load_toolkit_module uses to pass over a place, so both agree on when the
    // module is missing and give the same message.
    if (module_place_taken(path)) {
      return std::nullopt;
    }
  }
  return missing_module(candidates);
}

const LoadedModule& toolkit_module() {
  // Initialised once, even if several threads call at the same time. A failure is kept too: a
  // module put in place later is not noticed during this run.
  static const LoadedModule loaded = load_toolkit_module(toolkit_module_candidates(), this_build());
  return loaded;
}

}  // namespace potential
