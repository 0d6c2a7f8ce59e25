// SPDX-License-Identifier: GPL-3.0-or-later
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "app/process/printable_text.hpp"
#include "app/process/system_folders.hpp"

namespace potential {

namespace {

// Asks the environment, the account database and the process for its folders, and gives an empty
// string for what it cannot learn. Paths are split and joined as text, so links and ".." stay in
// them.
std::string account_home() {
  const passwd* account = ::getpwuid(::getuid());
  return account != nullptr && account->pw_dir != nullptr ? account->pw_dir : "";
}

std::string current_folder() {
  // A path may be longer than any fixed buffer: grow until it fits.
  for (std::size_t size = 256; size <= (std::size_t{1} << 20); size *= 4) {
    std::vector<char> buffer(size);
    if (::getcwd(buffer.data(), buffer.size()) != nullptr) {
      return buffer.data();
    }
    // Only ERANGE means the buffer was too small; no larger one would cure another error.
    if (errno != ERANGE) {
      break;
    }
  }
  return "";
}

}  // namespace

HomePlaces home_places() {
  const char* home = std::getenv("HOME");
  return {home != nullptr ? home : "", account_home(), current_folder()};
}

std::string printable_path(std::string_view path) {
  return printable_text(path);
}

bool is_folder(const std::string& path) {
  struct stat status {};
  return !path.empty() && ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

std::string absolute_folder_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    return current_folder();
  }
  // For "/a.txt" the part before the slash is empty, and front() below needs a character.
  std::string folder = slash == 0 ? std::string("/") : path.substr(0, slash);
  if (folder.front() != '/') {
    const std::string current = current_folder();
    // From /home/u, "docs/a.txt" gives /home/u/docs; from the root, /docs and not //docs.
    folder = current == "/" ? "/" + folder : current + "/" + folder;
  }
  return folder;
}

}  // namespace potential
