// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/process/whole_file.hpp"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "app/process/descriptor_io.hpp"

namespace potential {

namespace {

std::string reason(int error) {
  return std::strerror(error != 0 ? error : EIO);
}

FileWriteResult failed(int error) {
  return {false, reason(error)};
}

// SIGXFSZ ignored for as long as it lives: a write past the file size
// limit (ulimit -f) then fails with EFBIG, which is reported, instead of
// killing the program with a core dump.
class FileSizeSignalIgnored {
 public:
  FileSizeSignalIgnored() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, &previous_);
  }
  ~FileSizeSignalIgnored() { sigaction(SIGXFSZ, &previous_, nullptr); }
  FileSizeSignalIgnored(const FileSizeSignalIgnored&) = delete;
  FileSizeSignalIgnored& operator=(const FileSizeSignalIgnored&) = delete;

 private:
  struct sigaction previous_ {};
};

std::string link_text(const std::string& path) {
  char buffer[PATH_MAX];
  const ssize_t length = ::readlink(path.c_str(), buffer, sizeof buffer);
  return length > 0 ? std::string(buffer, static_cast<std::size_t>(length)) : std::string();
}

// The file a save writes, and the permissions of the one it replaces.
struct Target {
  std::string path;
  std::optional<mode_t> replaced_mode;
  std::string refusal;  // why nothing may be written there, if so
};

Target target_of(const std::string& path) {
  struct stat status {};
  if (::lstat(path.c_str(), &status) != 0) {
    if (errno == ENOENT) {
      return {path, std::nullopt, {}};  // a new file; its folder is checked when it is made
    }
    return {{}, std::nullopt, reason(errno)};
  }
  std::string resolved = path;
  if (S_ISLNK(status.st_mode)) {
    if (::stat(path.c_str(), &status) != 0) {
      if (errno == ENOENT) {
        return {{},
                std::nullopt,
                "it is a symbolic link to " + link_text(path) +
                    ", which does not exist; a link is followed only to a file that is there"};
      }
      return {{}, std::nullopt, reason(errno)};
    }
    char* real = ::realpath(path.c_str(), nullptr);
    if (real == nullptr) {
      return {{}, std::nullopt, reason(errno)};
    }
    resolved = real;
    std::free(real);
  }
  if (S_ISDIR(status.st_mode)) {
    return {{}, std::nullopt, "it is a folder"};
  }
  if (!S_ISREG(status.st_mode)) {
    return {{}, std::nullopt, "it is not a regular file"};
  }
  if (::access(resolved.c_str(), W_OK) != 0) {
    return {{}, std::nullopt, reason(errno)};  // a file kept read-only stays so
  }
  return {resolved, status.st_mode & 07777, {}};
}

mode_t new_file_mode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// The folder's entry for the rename made durable too; a file system that
// cannot sync a folder loses nothing by it.
void sync_folder(const std::string& folder) {
  const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor >= 0) {
    ::fsync(descriptor);
    ::close(descriptor);
  }
}

}  // namespace

FileWriteResult write_whole_file(const std::string& path, std::string_view bytes) {
  const Target target = target_of(path);
  if (!target.refusal.empty()) {
    return {false, target.refusal};
  }
  const std::size_t slash = target.path.rfind('/');
  const std::string folder = slash == std::string::npos ? "./" : target.path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? target.path : target.path.substr(slash + 1);
  // Hidden, beside the target (a rename does not cross file systems), and
  // short enough for any name the target may have.
  std::string temporary = folder + "." + name.substr(0, 200) + ".XXXXXX";
  const FileSizeSignalIgnored size_limit_reported;
  const int descriptor = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (descriptor < 0) {
    return failed(errno);
  }
  const auto give_up = [&](int error) {
    ::close(descriptor);
    ::unlink(temporary.c_str());
    return failed(error);
  };
  errno = 0;
  if (!write_all(descriptor, bytes)) {
    return give_up(errno);
  }
  if (::fchmod(descriptor, target.replaced_mode.value_or(new_file_mode())) != 0 ||
      ::fsync(descriptor) != 0) {
    return give_up(errno);
  }
  if (::close(descriptor) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    return failed(error);
  }
  if (::rename(temporary.c_str(), target.path.c_str()) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    return failed(error);
  }
  sync_folder(folder);
  return {true, {}};
}

}  // namespace potential
