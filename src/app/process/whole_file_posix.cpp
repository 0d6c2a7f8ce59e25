// SPDX-License-Identifier: GPL-3.0-or-later
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "app/process/descriptor_io.hpp"
#include "app/process/whole_file.hpp"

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

// --- A temporary name removed on the signals that end the program ----------

// The one temporary file's name that exists while a save is under way, for
// the handlers; a save happens on one thread, one at a time.
std::atomic<const char*> temporary_name{nullptr};

constexpr int ending_signals[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGTERM,
                                  SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2};

extern "C" void remove_temporary_and_end(int signal) {
  if (const char* name = temporary_name.load()) {
    ::unlink(name);
  }
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  sigemptyset(&default_action.sa_mask);
  ::sigaction(signal, &default_action, nullptr);
  ::raise(signal);
}

// While it lives, a signal that ends the program first removes the named
// temporary file; the actions before it come back after.
class TemporaryNameGuard {
 public:
  explicit TemporaryNameGuard(const std::string& name) {
    temporary_name.store(name.c_str());
    for (std::size_t i = 0; i < std::size(ending_signals); ++i) {
      struct sigaction previous {};
      ::sigaction(ending_signals[i], nullptr, &previous);
      previous_[i] = previous;
      if (previous.sa_handler == SIG_DFL && (previous.sa_flags & SA_SIGINFO) == 0) {
        struct sigaction action {};
        action.sa_handler = remove_temporary_and_end;
        sigemptyset(&action.sa_mask);
        ::sigaction(ending_signals[i], &action, nullptr);
      }
    }
  }
  ~TemporaryNameGuard() {
    for (std::size_t i = 0; i < std::size(ending_signals); ++i) {
      ::sigaction(ending_signals[i], &previous_[i], nullptr);
    }
    temporary_name.store(nullptr);
  }
  TemporaryNameGuard(const TemporaryNameGuard&) = delete;
  TemporaryNameGuard& operator=(const TemporaryNameGuard&) = delete;

 private:
  struct sigaction previous_[std::size(ending_signals)]{};
};

// --- What is written where ---------------------------------------------------

std::string link_text(const std::string& path) {
  char buffer[PATH_MAX];
  const ssize_t length = ::readlink(path.c_str(), buffer, sizeof buffer);
  return length > 0 ? std::string(buffer, static_cast<std::size_t>(length)) : std::string();
}

// The file a save writes, and what the one it replaces is.
struct Target {
  std::string path;
  std::optional<struct stat> replaced;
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
  return {resolved, status, {}};
}

mode_t new_file_mode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

struct Place {
  std::string folder;  // with its last '/'
  std::string name;
};

Place place_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    return {"./", path};
  }
  return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

// Whether a new file renamed over the old one would still be what the old
// one was: a single name, no extended attributes (access lists and labels
// among them), and a folder the program may change. Owner and group are
// carried over where the system lets the program (root), checked after.
bool renaming_keeps_it(const std::string& path, const struct stat& replaced,
                       const std::string& folder) {
  if (replaced.st_nlink != 1 || ::access(folder.c_str(), W_OK) != 0) {
    return false;
  }
  const ssize_t attributes = ::listxattr(path.c_str(), nullptr, 0);
  return attributes == 0 || (attributes < 0 && (errno == ENOTSUP || errno == ENOSYS));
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

// The bytes written at the start of the descriptor, flushed to the disk.
int write_and_sync(int descriptor, std::string_view bytes) {
  errno = 0;
  if (!write_all(descriptor, bytes)) {
    return errno != 0 ? errno : EIO;
  }
  return ::fsync(descriptor) != 0 ? errno : 0;
}

// --- Replacing by a new file --------------------------------------------------

// What a new file is given: the replaced one's permissions, and its owner
// and group, which only root may give; 0, or why not.
int give_identity(int descriptor, const std::optional<struct stat>& replaced) {
  if (!replaced) {
    return ::fchmod(descriptor, new_file_mode()) != 0 ? errno : 0;
  }
  struct stat made {};
  if (::fstat(descriptor, &made) != 0) {
    return errno;
  }
  if ((made.st_uid != replaced->st_uid || made.st_gid != replaced->st_gid) &&
      ::fchown(descriptor, replaced->st_uid, replaced->st_gid) != 0) {
    return errno;
  }
  return ::fchmod(descriptor, replaced->st_mode & 07777) != 0 ? errno : 0;
}

enum class Replaced { done, failed, keep_in_place };

struct Replacement {
  Replaced outcome;
  int error = 0;
};

// Six letters or figures, different each time: the end of a temporary
// name, which linkat then refuses to make where it exists already.
std::string random_letters() {
  static constexpr char letters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char random[6] = {};
  if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
    static unsigned counter = 0;
    const unsigned seed = static_cast<unsigned>(::getpid()) * 7919u + ++counter;
    for (std::size_t i = 0; i < sizeof random; ++i) {
      random[i] = static_cast<unsigned char>(seed >> (i * 5));
    }
  }
  std::string text;
  for (const unsigned char r : random) {
    text += letters[r % (sizeof letters - 1)];
  }
  return text;
}

// A file with no name in the folder, where the file system makes them; -1
// where it does not.
int nameless_file(const std::string& folder) {
  return ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
}

Replacement replace_by_rename(const std::string& target, const std::optional<struct stat>& replaced,
                              std::string_view bytes) {
  const Place place = place_of(target);
  // Hidden, beside the target (a rename does not cross file systems), and
  // short enough for any name the target may have.
  std::string temporary = place.folder + "." + place.name.substr(0, 200) + ".XXXXXX";
  int descriptor = nameless_file(place.folder);
  const bool nameless = descriptor >= 0;
  std::optional<TemporaryNameGuard> removed_on_signal;
  if (!nameless) {
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
      return {Replaced::failed, errno};  // the folder cannot be written, say
    }
    removed_on_signal.emplace(temporary);
    descriptor = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (descriptor < 0) {
      return {Replaced::failed, errno};
    }
  }
  const auto give_up = [&](Replacement outcome) {
    ::close(descriptor);
    if (!nameless) {
      ::unlink(temporary.c_str());
    }
    return outcome;
  };
  if (const int error = give_identity(descriptor, replaced)) {
    // Another owner's file, which the program may not give away: it is
    // written in place, and stays theirs.
    return give_up(replaced && (error == EPERM || error == EINVAL)
                       ? Replacement{Replaced::keep_in_place}
                       : Replacement{Replaced::failed, error});
  }
  if (const int error = write_and_sync(descriptor, bytes)) {
    return give_up({Replaced::failed, error});
  }
  if (nameless) {
    // A name for it, complete now, for just as long as the rename takes.
    const std::string through = "/proc/self/fd/" + std::to_string(descriptor);
    for (;;) {
      temporary = place.folder + "." + place.name.substr(0, 200) + "." + random_letters();
      removed_on_signal.emplace(temporary);
      if (::linkat(AT_FDCWD, through.c_str(), AT_FDCWD, temporary.c_str(), AT_SYMLINK_FOLLOW) ==
          0) {
        break;
      }
      removed_on_signal.reset();
      if (errno != EEXIST) {
        return give_up({Replaced::failed, errno});
      }
    }
  }
  if (::close(descriptor) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    return {Replaced::failed, error};
  }
  if (::rename(temporary.c_str(), target.c_str()) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    return {Replaced::failed, error};
  }
  sync_folder(place.folder);
  return {Replaced::done};
}

// --- Writing in place -----------------------------------------------------------

// Room for `length` bytes in the file set aside, where it is larger than
// now; 0, or why not (the file then as it was).
int reserve(int descriptor, off_t now, off_t length) {
  if (length <= now) {
    return 0;
  }
  if (::fallocate(descriptor, 0, now, length - now) == 0) {
    return 0;
  }
  if (errno != EOPNOTSUPP && errno != ENOSYS) {
    return errno;
  }
  // A file system without fallocate: the new length written as zeros
  // after the old end, flushed; on failure the old end is put back.
  static const char zeros[4096] = {};
  for (off_t at = now; at < length;) {
    const auto chunk = static_cast<std::size_t>(std::min<off_t>(length - at, sizeof zeros));
    const ssize_t written = ::pwrite(descriptor, zeros, chunk, at);
    if (written < 0 && errno == EINTR) {
      continue;
    }
    if (written <= 0) {
      const int error = written < 0 ? errno : ENOSPC;
      (void)!::ftruncate(descriptor, now);
      return error;
    }
    at += written;
  }
  if (::fsync(descriptor) != 0) {
    const int error = errno;
    (void)!::ftruncate(descriptor, now);
    return error;
  }
  return 0;
}

FileWriteResult write_in_place(const std::string& target, std::string_view bytes) {
  const int descriptor = ::open(target.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
  if (descriptor < 0) {
    return failed(errno);
  }
  struct stat status {};
  const auto length = static_cast<off_t>(bytes.size());
  int error =
      ::fstat(descriptor, &status) != 0 ? errno : reserve(descriptor, status.st_size, length);
  if (error == 0) {
    error = write_and_sync(descriptor, bytes);
  }
  if (error == 0 && ::ftruncate(descriptor, length) != 0) {
    error = errno;
  }
  if (error == 0 && ::fsync(descriptor) != 0) {
    error = errno;
  }
  if (::close(descriptor) != 0 && error == 0) {
    error = errno;
  }
  return error == 0 ? FileWriteResult{true, {}} : failed(error);
}

}  // namespace

std::optional<std::string> whole_file_problem(const std::string& path) {
  const Target target = target_of(path);
  if (!target.refusal.empty()) {
    return target.refusal;
  }
  // A new file needs a folder to be made in, which the program may write.
  if (!target.replaced && ::access(place_of(target.path).folder.c_str(), W_OK | X_OK) != 0) {
    return reason(errno);
  }
  return std::nullopt;
}

FileWriteResult write_whole_file(const std::string& path, std::string_view bytes) {
  const Target target = target_of(path);
  if (!target.refusal.empty()) {
    return {false, target.refusal};
  }
  const FileSizeSignalIgnored size_limit_reported;
  if (target.replaced &&
      !renaming_keeps_it(target.path, *target.replaced, place_of(target.path).folder)) {
    return write_in_place(target.path, bytes);
  }
  const Replacement replacement = replace_by_rename(target.path, target.replaced, bytes);
  switch (replacement.outcome) {
    case Replaced::done:
      return {true, {}};
    case Replaced::keep_in_place:
      return write_in_place(target.path, bytes);
    case Replaced::failed:
      break;
  }
  return failed(replacement.error);
}

}  // namespace potential
