#pragma once

#include <string>

struct xcb_connection_t;

namespace potential {

// Whether the graph window can be shown: an X display (directly, or through
// XWayland on a Wayland desktop) that accepts a connection. Asked before the
// toolkit starts, because Qt aborts the process when it finds no display.
//
// A reachable display keeps the probe's connection open until
// close_probe(): some X servers (Xvfb among them) stall a new connection
// for tens of milliseconds right after another one closed, so the probe is
// closed only once the toolkit has its own.
class DisplayCheck {
 public:
  static DisplayCheck run();

  DisplayCheck(DisplayCheck&& other) noexcept;
  DisplayCheck& operator=(DisplayCheck&&) = delete;
  ~DisplayCheck();

  bool reachable() const { return problem_.empty(); }
  // What is missing, when the display is not reachable.
  const std::string& problem() const { return problem_; }
  // Whether DISPLAY or WAYLAND_DISPLAY names a display at all.
  bool requested() const { return requested_; }
  void close_probe();

 private:
  DisplayCheck(std::string problem, bool requested, xcb_connection_t* probe);

  std::string problem_;
  bool requested_;
  xcb_connection_t* probe_;
};

}  // namespace potential
