// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/module/module_file.hpp"

#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "app/process/printable_text.hpp"

namespace potential {

namespace {

// A descriptor closed when it goes out of scope, unless given away.
class OwnedDescriptor {
 public:
  explicit OwnedDescriptor(int descriptor = -1) : descriptor_(descriptor) {}
  ~OwnedDescriptor() {
    if (descriptor_ >= 0) {
      ::close(descriptor_);
    }
  }
  OwnedDescriptor(const OwnedDescriptor&) = delete;
  OwnedDescriptor& operator=(const OwnedDescriptor&) = delete;
  OwnedDescriptor& operator=(OwnedDescriptor&& other) noexcept {
    std::swap(descriptor_, other.descriptor_);
    return *this;
  }

  int get() const { return descriptor_; }

 private:
  int descriptor_;
};

ModuleFile refused(std::string why) {
  return {ModuleFile::Outcome::refused, std::string(), std::move(why)};
}

std::string quoted(std::string_view path) {
  return "\"" + printable_text(path) + "\"";
}

bool trusted(uid_t owner, const std::vector<uid_t>& owners) {
  return std::find(owners.begin(), owners.end(), owner) != owners.end();
}

bool written_by_others(const struct stat& status) {
  return (status.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

// Why a file or folder of the path cannot be trusted, or nothing.
std::optional<std::string> distrust(const struct stat& status, const std::string& path, bool folder,
                                    const std::vector<uid_t>& owners) {
  const std::string what = folder ? "the folder " + quoted(path) : std::string("it");
  if (!trusted(status.st_uid, owners)) {
    return what + " belongs to user " + std::to_string(status.st_uid) +
           ", not to root or to the program's owner";
  }
  // A sticky folder keeps each name to its owner: others may add to it,
  // but never move or replace what a trusted owner put there, and the
  // next step checks that owner.
  if (written_by_others(status) && !(folder && (status.st_mode & S_ISVTX) != 0)) {
    return what + " may be written by others than its owner";
  }
  return std::nullopt;
}

// The length the ELF file says it has: its headers, and every segment the
// loader maps. Nothing for a file that is not an ELF file of this machine's
// class (the loader then gives its own reason).
std::optional<std::uint64_t> elf_length(int descriptor) {
  ElfW(Ehdr) header{};
  if (::pread(descriptor, &header, sizeof header, 0) != static_cast<ssize_t>(sizeof header) ||
      std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
      header.e_ident[EI_CLASS] != (sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32) ||
      header.e_phentsize != sizeof(ElfW(Phdr))) {
    return std::nullopt;
  }
  std::uint64_t length = sizeof header;
  length = std::max<std::uint64_t>(
      length, std::uint64_t(header.e_phoff) + std::uint64_t(header.e_phnum) * header.e_phentsize);
  length = std::max<std::uint64_t>(
      length, std::uint64_t(header.e_shoff) + std::uint64_t(header.e_shnum) * header.e_shentsize);
  for (unsigned i = 0; i < header.e_phnum; ++i) {
    ElfW(Phdr) segment{};
    const off_t at = static_cast<off_t>(header.e_phoff + i * sizeof segment);
    if (::pread(descriptor, &segment, sizeof segment, at) != static_cast<ssize_t>(sizeof segment)) {
      return length;  // the headers themselves are cut short: longer than the file
    }
    if (segment.p_type == PT_LOAD) {
      length = std::max<std::uint64_t>(length, std::uint64_t(segment.p_offset) + segment.p_filesz);
    }
  }
  return length;
}

}  // namespace

std::vector<uid_t> trusted_owners() {
  std::vector<uid_t> owners{0, ::geteuid()};
  struct stat program {};
  if (::stat("/proc/self/exe", &program) == 0) {
    owners.push_back(program.st_uid);
  }
  return owners;
}

bool module_place_taken(const std::string& path) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0;
}

ModuleFile check_module_file(const std::string& path, const std::vector<uid_t>& owners) {
  if (!module_place_taken(path)) {
    return {};
  }
  char resolved_buffer[PATH_MAX];
  if (::realpath(path.c_str(), resolved_buffer) == nullptr) {
    return refused(std::string("cannot be read: ") + std::strerror(errno));
  }
  const std::string resolved = resolved_buffer;
  // From the root down, each folder opened from the one before, following
  // no link: what was checked is what is opened.
  OwnedDescriptor folder(::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  std::string walked;
  for (std::size_t start = 1;;) {
    struct stat status {};
    if (folder.get() < 0 || ::fstat(folder.get(), &status) != 0) {
      return refused("cannot be read: " + std::string(std::strerror(errno)));
    }
    if (const auto why = distrust(status, walked.empty() ? "/" : walked, true, owners)) {
      return refused("is not to be trusted: " + *why);
    }
    const std::size_t slash = resolved.find('/', start);
    const std::string name = resolved.substr(start, slash - start);
    if (slash == std::string::npos) {
      // The file: without waiting, in case it is a FIFO or a device.
      OwnedDescriptor file(::openat(folder.get(), name.c_str(),
                                    O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
      if (file.get() < 0 || ::fstat(file.get(), &status) != 0) {
        return refused("cannot be read: " + std::string(std::strerror(errno)));
      }
      if (!S_ISREG(status.st_mode)) {
        return refused("is not a file");
      }
      if (const auto why = distrust(status, resolved, false, owners)) {
        return refused("is not to be trusted: " + *why);
      }
      if (const std::optional<std::uint64_t> needed = elf_length(file.get());
          needed && std::uint64_t(status.st_size) < *needed) {
        return refused("is cut short: " + std::to_string(status.st_size) + " of its " +
                       std::to_string(*needed) + " bytes");
      }
      // Nobody but its trusted owners can change what this path names now.
      return {ModuleFile::Outcome::ready, resolved, std::string()};
    }
    walked += "/" + name;
    folder = OwnedDescriptor(
        ::openat(folder.get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    start = slash + 1;
  }
}

}  // namespace potential
