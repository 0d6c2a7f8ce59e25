// SPDX-License-Identifier: GPL-3.0-or-later
#include <windows.h>

#include "app/process/whole_file.hpp"
// After windows.h, which they need.
#include <aclapi.h>

#include <algorithm>
#include <vector>

#include "app/process/wide_text_windows.hpp"

namespace potential {

namespace {

std::string reason(DWORD error) {
  return system_error_text(error != 0 ? error : ERROR_GEN_FAILURE);
}

FileWriteResult failed(DWORD error) {
  return {false, reason(error)};
}

bool is_separator(wchar_t c) {
  return c == L'\\' || c == L'/';
}

// The path as the wide functions take any path, however long: absolute,
// behind the prefix that lifts the length limit ("\\?\C:\...",
// "\\?\UNC\server\share\..."). Nothing for a name that is not text.
std::optional<std::wstring> system_path(const std::string& path) {
  const std::optional<std::wstring> wide = wide_text(path);
  if (!wide || wide->empty()) {
    return std::nullopt;
  }
  if (wide->starts_with(L"\\\\?\\")) {
    return wide;
  }
  const DWORD length = ::GetFullPathNameW(wide->c_str(), 0, nullptr, nullptr);
  if (length == 0) {
    return std::nullopt;
  }
  std::vector<wchar_t> buffer(length + 1);
  const DWORD got =
      ::GetFullPathNameW(wide->c_str(), static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
  if (got == 0 || got >= buffer.size()) {
    return std::nullopt;
  }
  std::wstring full(buffer.data(), got);
  if (full.starts_with(L"\\\\")) {
    return L"\\\\?\\UNC\\" + full.substr(2);
  }
  return L"\\\\?\\" + full;
}

struct Place {
  std::wstring folder;  // with its last separator
  std::wstring name;
};

Place place_of(const std::wstring& path) {
  std::size_t end = path.size();
  while (end > 0 && !is_separator(path[end - 1])) {
    --end;
  }
  return {path.substr(0, end), path.substr(end)};
}

// --- What is written where ---------------------------------------------------

// The file a save writes, and what the one it replaces is.
struct Target {
  std::wstring path;
  bool replaces = false;
  DWORD attributes = 0;  // the replaced file's
  std::string refusal;   // why nothing may be written there, if so
};

// Where a link (a symbolic link or a junction) leads, as the system names
// the file at its end; nothing, with the error, where that is not there.
std::optional<std::wstring> final_path(const std::wstring& link, DWORD& error) {
  const HANDLE file =
      ::CreateFileW(link.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    error = ::GetLastError();
    return std::nullopt;
  }
  std::vector<wchar_t> buffer(32768);
  const DWORD got =
      ::GetFinalPathNameByHandleW(file, buffer.data(), static_cast<DWORD>(buffer.size()),
                                  FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  error = got == 0 ? ::GetLastError() : 0;
  ::CloseHandle(file);
  if (got == 0 || got >= buffer.size()) {
    return std::nullopt;
  }
  return std::wstring(buffer.data(), got);
}

bool is_missing(DWORD error) {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

Target target_of(const std::string& path) {
  const std::optional<std::wstring> named = system_path(path);
  if (!named) {
    return {{}, false, 0, reason(ERROR_INVALID_NAME)};
  }
  DWORD attributes = ::GetFileAttributesW(named->c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = ::GetLastError();
    if (error == ERROR_FILE_NOT_FOUND) {
      return {*named, false, 0, {}};  // a new file; its folder is checked when it is made
    }
    return {{}, false, 0, reason(error)};
  }
  std::wstring resolved = *named;
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
      (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    DWORD error = 0;
    const std::optional<std::wstring> end = final_path(*named, error);
    if (!end) {
      if (is_missing(error)) {
        return {{},
                false,
                0,
                "it is a symbolic link to a file that does not exist; a link is followed only to "
                "a file that is there"};
      }
      return {{}, false, 0, reason(error)};
    }
    resolved = *end;
    attributes = ::GetFileAttributesW(resolved.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
      return {{}, false, 0, reason(::GetLastError())};
    }
  }
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return {{}, false, 0, "it is a folder"};
  }
  if ((attributes & FILE_ATTRIBUTE_DEVICE) != 0) {
    return {{}, false, 0, "it is not a regular file"};
  }
  if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    return {{}, false, 0, "it is read-only"};  // a file kept read-only stays so
  }
  return {resolved, true, attributes, {}};
}

// Whether the file's access list is its own (set on it, or shielded from
// its folder's): a new file would take the folder's instead.
bool has_own_access_list(const std::wstring& path) {
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  PACL list = nullptr;
  if (::GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                              nullptr, &list, nullptr, &descriptor) != ERROR_SUCCESS) {
    return false;
  }
  SECURITY_DESCRIPTOR_CONTROL control = 0;
  DWORD revision = 0;
  bool own = ::GetSecurityDescriptorControl(descriptor, &control, &revision) != 0 &&
             (control & SE_DACL_PROTECTED) != 0;
  for (DWORD i = 0; !own && list != nullptr && i < list->AceCount; ++i) {
    void* entry = nullptr;
    if (::GetAce(list, i, &entry) != 0) {
      own = (static_cast<ACE_HEADER*>(entry)->AceFlags & INHERITED_ACE) == 0;
    }
  }
  ::LocalFree(descriptor);
  return own;
}

// Whether a new file moved over the old one would still be what the old
// one was: a single name, and an access list it took from its folder.
bool moving_keeps_it(const std::wstring& path) {
  const HANDLE file =
      ::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return false;
  }
  BY_HANDLE_FILE_INFORMATION information{};
  const bool single_name =
      ::GetFileInformationByHandle(file, &information) != 0 && information.nNumberOfLinks == 1;
  ::CloseHandle(file);
  return single_name && !has_own_access_list(path);
}

// The bytes written from where the file's pointer is, then flushed to the
// disk; 0, or why not.
DWORD write_and_flush(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1 << 24));
    DWORD written = 0;
    if (::WriteFile(file, bytes.data(), chunk, &written, nullptr) == 0) {
      return ::GetLastError();
    }
    if (written == 0) {
      return ERROR_WRITE_FAULT;
    }
    bytes.remove_prefix(written);
  }
  return ::FlushFileBuffers(file) != 0 ? 0 : ::GetLastError();
}

// --- Replacing by a new file --------------------------------------------------

// Six letters or figures, different each time: the end of a temporary name,
// which CREATE_NEW then refuses to make where it exists already.
std::wstring random_letters() {
  static constexpr wchar_t letters[] =
      L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  static unsigned long long counter = 0;
  LARGE_INTEGER now{};
  ::QueryPerformanceCounter(&now);
  unsigned long long seed = static_cast<unsigned long long>(now.QuadPart) * 6364136223846793005ull +
                            ::GetCurrentProcessId() * 1442695040888963407ull + ++counter;
  std::wstring text;
  for (int i = 0; i < 6; ++i) {
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    text += letters[(seed >> 33) % (std::size(letters) - 1)];
  }
  return text;
}

// Whether the file goes when its last handle closes: set while it is
// written, so that a crash leaves no part-written file behind.
bool set_deleted_on_close(HANDLE file, bool deleted) {
  FILE_DISPOSITION_INFO disposition{};
  disposition.DeleteFile = deleted ? TRUE : FALSE;
  return ::SetFileInformationByHandle(file, FileDispositionInfo, &disposition,
                                      sizeof disposition) != 0;
}

struct Replacement {
  bool done;
  DWORD error = 0;
};

Replacement replace_by_move(const Target& target, std::string_view bytes) {
  const Place place = place_of(target.path);
  // Hidden, beside the target (a move does not cross volumes), and short
  // enough for any name the target may have.
  std::wstring temporary;
  HANDLE file = INVALID_HANDLE_VALUE;
  for (int tries = 0; file == INVALID_HANDLE_VALUE; ++tries) {
    temporary = place.folder + L"." + place.name.substr(0, 200) + L"." + random_letters();
    file = ::CreateFileW(temporary.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_HIDDEN, nullptr);
    if (file == INVALID_HANDLE_VALUE && (::GetLastError() != ERROR_FILE_EXISTS || tries == 100)) {
      return {false, ::GetLastError()};
    }
  }
  const bool removed_on_crash = set_deleted_on_close(file, true);
  const auto give_up = [&](DWORD error) {
    if (!removed_on_crash) {
      ::CloseHandle(file);
      ::DeleteFileW(temporary.c_str());
    } else {
      ::CloseHandle(file);  // and it goes
    }
    return Replacement{false, error};
  };
  if (const DWORD error = write_and_flush(file, bytes)) {
    return give_up(error);
  }
  // Complete now: kept when it is closed, for just as long as the move takes.
  if (removed_on_crash && !set_deleted_on_close(file, false)) {
    return give_up(::GetLastError());
  }
  ::CloseHandle(file);
  if (::MoveFileExW(temporary.c_str(), target.path.c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) == 0) {
    const DWORD error = ::GetLastError();
    ::DeleteFileW(temporary.c_str());
    return {false, error};
  }
  // What the file was shown as (hidden, say), or a plain new file.
  const DWORD kept =
      target.replaces ? target.attributes & ~FILE_ATTRIBUTE_TEMPORARY : FILE_ATTRIBUTE_NORMAL;
  ::SetFileAttributesW(target.path.c_str(), kept == 0 ? FILE_ATTRIBUTE_NORMAL : kept);
  return {true};
}

// --- Writing in place -----------------------------------------------------------

FileWriteResult write_in_place(const std::wstring& target, std::string_view bytes) {
  const HANDLE file = ::CreateFileW(target.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return failed(::GetLastError());
  }
  LARGE_INTEGER size{};
  LARGE_INTEGER length{};
  length.QuadPart = static_cast<LONGLONG>(bytes.size());
  DWORD error = ::GetFileSizeEx(file, &size) != 0 ? 0 : ::GetLastError();
  // The room for all of the new bytes first: on a full disk the file is
  // left as it was.
  if (error == 0 && length.QuadPart > size.QuadPart) {
    if (::SetFilePointerEx(file, length, nullptr, FILE_BEGIN) == 0 || ::SetEndOfFile(file) == 0) {
      error = ::GetLastError();
      ::SetFilePointerEx(file, size, nullptr, FILE_BEGIN);
      ::SetEndOfFile(file);
    }
  }
  const LARGE_INTEGER start{};
  if (error == 0 && ::SetFilePointerEx(file, start, nullptr, FILE_BEGIN) == 0) {
    error = ::GetLastError();
  }
  if (error == 0) {
    error = write_and_flush(file, bytes);
  }
  if (error == 0 && (::SetFilePointerEx(file, length, nullptr, FILE_BEGIN) == 0 ||
                     ::SetEndOfFile(file) == 0 || ::FlushFileBuffers(file) == 0)) {
    error = ::GetLastError();
  }
  ::CloseHandle(file);
  return error == 0 ? FileWriteResult{true, {}} : failed(error);
}

// A folder to make a new file in: there, and a folder.
std::optional<std::string> folder_problem(const std::wstring& path) {
  const Place place = place_of(path);
  const DWORD attributes = ::GetFileAttributesW(place.folder.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    return reason(::GetLastError());
  }
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    return reason(ERROR_PATH_NOT_FOUND);
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> whole_file_problem(const std::string& path) {
  const Target target = target_of(path);
  if (!target.refusal.empty()) {
    return target.refusal;
  }
  return target.replaces ? std::nullopt : folder_problem(target.path);
}

FileWriteResult write_whole_file(const std::string& path, std::string_view bytes) {
  const Target target = target_of(path);
  if (!target.refusal.empty()) {
    return {false, target.refusal};
  }
  if (target.replaces && !moving_keeps_it(target.path)) {
    return write_in_place(target.path, bytes);
  }
  const Replacement replacement = replace_by_move(target, bytes);
  return replacement.done ? FileWriteResult{true, {}} : failed(replacement.error);
}

}  // namespace potential
