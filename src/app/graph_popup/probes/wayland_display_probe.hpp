// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <optional>
#include <string>

namespace potential {

// The socket of the Wayland display named `name` (WAYLAND_DISPLAY, or
// "wayland-0" when unset), found as libwayland finds it: an absolute path
// as it stands, any other name in the session's runtime directory. None
// when the name is relative and there is no runtime directory.
std::optional<std::string> wayland_socket_path(const std::string& name, const char* runtime_dir);

// A connection to a Wayland compositor, made and checked without blocking,
// like XDisplayProbe: the caller polls descriptor() for events() and calls
// advance() until finished() or its deadline, then give_up() if it is not.
// The compositor must list the globals a window needs (wl_compositor,
// wl_shm, xdg_wm_base) and answer a round trip. libwayland-client is
// loaded once a compositor accepts the connection; its own messages are
// routed through the program's filter from the first call on.
class WaylandDisplayProbe {
 public:
  explicit WaylandDisplayProbe(std::string display_name);
  ~WaylandDisplayProbe();
  WaylandDisplayProbe(const WaylandDisplayProbe&) = delete;
  WaylandDisplayProbe& operator=(const WaylandDisplayProbe&) = delete;

  int descriptor() const;
  // Readies the connection for a poll and says what to wait for.
  short events();
  void advance(short revents);
  // The deadline passed: says so where what came was no answer.
  void give_up();
  bool finished() const { return finished_; }

  const std::string& problem() const { return problem_; }
  const std::string& shown_name() const { return shown_name_; }

 private:
  struct Connection;  // libwayland's objects, known to the source only

  void fail(std::string problem);
  void failConnection();
  void check_answer();

  std::string shown_name_;
  std::unique_ptr<Connection> connection_;
  bool finished_ = false;
  std::string problem_;
  std::string library_said_;  // libwayland's last complaint about this connection
};

}  // namespace potential
