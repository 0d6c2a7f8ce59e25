// SPDX-License-Identifier: GPL-3.0-or-later
#include <windows.h>

#include "app/process/system_folders.hpp"
// After windows.h, which it needs.
#include <knownfolders.h>
#include <shlobj.h>

#include <algorithm>
#include <vector>

#include "app/process/printable_text.hpp"
#include "app/process/system_library.hpp"
#include "app/process/wide_text_windows.hpp"

namespace potential {

namespace {

// A folder the system knows for this person, as it names it now (a
// redirected Documents folder where it was moved to); empty where it has
// none.
// The shell's libraries, loaded when the folders are first asked for (at
// the first save), not at the program's start, which they would slow.
struct KnownFolders {
  decltype(&::SHGetKnownFolderPath) path = nullptr;
  decltype(&::CoTaskMemFree) free = nullptr;
};

const KnownFolders& known_folders() {
  static const KnownFolders functions = [] {
    KnownFolders found;
    SystemLibrary shell("shell32.dll");
    SystemLibrary memory("ole32.dll");
    shell.take(found.path, "SHGetKnownFolderPath");
    memory.take(found.free, "CoTaskMemFree");
    return shell.loaded() && memory.loaded() ? found : KnownFolders{};
  }();
  return functions;
}

std::string known_folder(const KNOWNFOLDERID& which) {
  const KnownFolders& functions = known_folders();
  if (functions.path == nullptr) {
    return "";
  }
  wchar_t* path = nullptr;
  std::string folder;
  if (functions.path(which, KF_FLAG_DEFAULT, nullptr, &path) == S_OK && path != nullptr) {
    folder = utf8_text(path);
  }
  functions.free(path);
  return folder;
}

std::string current_folder() {
  const DWORD length = ::GetCurrentDirectoryW(0, nullptr);
  if (length == 0) {
    return "";
  }
  std::vector<wchar_t> buffer(length + 1);
  const DWORD got = ::GetCurrentDirectoryW(static_cast<DWORD>(buffer.size()), buffer.data());
  return got > 0 && got < buffer.size() ? utf8_text({buffer.data(), got}) : "";
}

// The root of the drive Windows is on ("C:\").
std::string system_drive_root() {
  wchar_t windows[MAX_PATH + 1] = {};
  const UINT length = ::GetSystemWindowsDirectoryW(windows, MAX_PATH);
  if (length >= 2 && length <= MAX_PATH && windows[1] == L':') {
    return utf8_text({windows, 2}) + "\\";
  }
  return "C:\\";
}

std::wstring wide_path(const std::string& path) {
  return wide_text(path).value_or(L"");
}

bool is_separator(char c) {
  return c == '\\' || c == '/';
}

}  // namespace

// The documents folder is where a person's own files go, and where a save
// dialog on Windows is expected to start; the home folder (the profile)
// comes after it, then the current folder.
HomePlaces home_places() {
  return {known_folder(FOLDERID_Documents), known_folder(FOLDERID_Profile), current_folder(),
          "the Documents folder", system_drive_root()};
}

std::string printable_path(std::string_view path) {
  std::string shown;
  for (std::size_t start = 0; start <= path.size();) {
    const std::size_t separator = std::min(path.find('\\', start), path.size());
    shown += printable_text(path.substr(start, separator - start));
    if (separator < path.size()) {
      shown += '\\';
    }
    start = separator + 1;
  }
  return shown;
}

bool is_folder(const std::string& path) {
  const std::wstring wide = wide_path(path);
  if (wide.empty()) {
    return false;
  }
  const DWORD attributes = ::GetFileAttributesW(wide.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::string absolute_folder_of(const std::string& path) {
  const std::wstring wide = wide_path(path);
  if (wide.empty()) {
    return current_folder();
  }
  const DWORD length = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  std::vector<wchar_t> buffer(length + 1);
  const DWORD got = length == 0
                        ? 0
                        : ::GetFullPathNameW(wide.c_str(), static_cast<DWORD>(buffer.size()),
                                             buffer.data(), nullptr);
  std::string full = got > 0 && got < buffer.size() ? utf8_text({buffer.data(), got}) : path;
  std::size_t end = full.size();
  while (end > 0 && !is_separator(full[end - 1])) {
    --end;  // the file's name
  }
  // The separator after the folder, unless it is the root's ("C:\").
  if (end > 1 && is_separator(full[end - 1]) && full[end - 2] != ':') {
    --end;
  }
  return full.substr(0, end);
}

}  // namespace potential
