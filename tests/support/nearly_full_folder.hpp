// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A full disk, for real: a folder on a small tmpfs of its own, which the
// test fills up to its last few pages once the files it needs are there.
// Mounting needs root (CAP_SYS_ADMIN); where it is refused, available() is
// false and whyNot() says so, for the test to skip with.
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace potential::test_support {

class NearlyFullFolder {
 public:
  explicit NearlyFullFolder(std::string_view size = "256k") {
    char folder[] = "/tmp/potential-full-XXXXXX";
    if (::mkdtemp(folder) == nullptr) {
      why_not_ = std::string("mkdtemp: ") + std::strerror(errno);
      return;
    }
    path_ = folder;
    const std::string options = "size=" + std::string(size) + ",mode=0755";
    if (::mount("tmpfs", folder, "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
      why_not_ =
          std::string("cannot mount a tmpfs to fill (this needs root): ") + std::strerror(errno);
      return;
    }
    mounted_ = true;
  }
  ~NearlyFullFolder() {
    if (mounted_) {
      ::umount2(path_.c_str(), MNT_DETACH);
    }
    if (!path_.empty()) {
      ::rmdir(path_.c_str());
    }
  }
  NearlyFullFolder(const NearlyFullFolder&) = delete;
  NearlyFullFolder& operator=(const NearlyFullFolder&) = delete;

  bool available() const { return mounted_; }
  const std::string& whyNot() const { return why_not_; }
  const std::string& path() const { return path_; }
  std::string file(std::string_view name) const { return path_ + "/" + std::string(name); }

  // Fills the file system with a file of its own until a write fails, then
  // gives `pages_left` pages of 4 KiB back: a save larger than that fails
  // part way, as on a disk that filled up.
  bool fill(int pages_left) {
    const std::string filler = file(".filler");
    const int descriptor = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (descriptor < 0) {
      return false;
    }
    const std::vector<char> page(4096, 'f');
    off_t size = 0;
    for (;;) {
      const ssize_t written = ::write(descriptor, page.data(), page.size());
      if (written <= 0) {
        break;
      }
      size += written;
    }
    const bool full = errno == ENOSPC;
    const off_t kept = size / 4096 * 4096 - static_cast<off_t>(pages_left) * 4096;
    const bool gave_back = ::ftruncate(descriptor, kept > 0 ? kept : 0) == 0;
    ::close(descriptor);
    return full && gave_back;
  }

  // The names in the folder other than the filler: what a failed save may
  // have left behind.
  std::vector<std::string> names() const {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(path_)) {
      if (entry.path().filename() != ".filler") {
        found.push_back(entry.path().filename().string());
      }
    }
    std::sort(found.begin(), found.end());
    return found;
  }

 private:
  std::string path_;
  std::string why_not_;
  bool mounted_ = false;
};

}  // namespace potential::test_support
