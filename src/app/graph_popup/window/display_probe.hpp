// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <string>

namespace potential {

// Whether the graph window can be shown: an X display (directly, or through
// XWayland on a Wayland desktop) that accepts a connection. Asked before the
// toolkit starts, because Qt aborts the process when it finds no display.
//
// A reachable display keeps the probe's connection open until close(): some
// X servers (Xvfb among them) stall a new connection for tens of
// milliseconds right after another one closed, so the probe is closed only
// once the toolkit has its own.
class DisplayProbe {
 public:
  static DisplayProbe run();

  DisplayProbe(DisplayProbe&& other) noexcept;
  DisplayProbe& operator=(DisplayProbe&&) = delete;
  ~DisplayProbe();

  bool reachable() const { return problem_.empty(); }
  // What is missing, when the display is not reachable.
  const std::string& problem() const { return problem_; }
  // Whether DISPLAY or WAYLAND_DISPLAY names a display at all.
  bool requested() const { return requested_; }
  void close();

 private:
  struct Connection;  // the X connection, known only to the probe's source
  struct CloseConnection {
    void operator()(Connection* connection) const;
  };

  DisplayProbe(std::string problem, bool requested, Connection* connection);

  std::string problem_;
  bool requested_;
  std::unique_ptr<Connection, CloseConnection> connection_;
};

}  // namespace potential
