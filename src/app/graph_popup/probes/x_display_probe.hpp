// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/graph_popup/probes/x_display_address.hpp"
#include "app/graph_popup/probes/x_setup.hpp"

namespace potential {

// A connection to the X server named by DISPLAY, made and checked without
// blocking: the caller polls descriptor() for events() and calls advance()
// until finished() or its deadline. It asks for what the toolkit will ask
// for: a full connection with this user's authorisation, then the X
// resources. The connection stays open until the probe is destroyed.
class XDisplayProbe {
 public:
  explicit XDisplayProbe(std::string display_name);
  ~XDisplayProbe();
  XDisplayProbe(const XDisplayProbe&) = delete;
  XDisplayProbe& operator=(const XDisplayProbe&) = delete;

  int descriptor() const { return socket_; }
  short events() const;
  void advance(short revents);
  bool finished() const { return step_ == Step::finished; }

  // What went wrong, once finished; empty when the window can be shown.
  const std::string& problem() const { return problem_; }
  // Xft.dpi from the X resources, when the server has one.
  const std::optional<std::string>& xft_dpi() const { return xft_dpi_; }
  // The display as messages name it: quoted, control characters escaped.
  const std::string& shown_name() const { return shown_name_; }

 private:
  enum class Step { connecting, sending, reading_setup, reading_resources, finished };

  void connect_next();
  void start_setup();
  void send_pending();
  void read_available();
  void take_setup();
  void take_resources();
  void fail(std::string problem);
  void succeed();

  std::string shown_name_;
  std::optional<XDisplayAddress> address_;
  std::vector<XSocketAddress> candidates_;  // still to try, in libxcb's order
  int socket_ = -1;
  Step step_ = Step::connecting;
  Step after_sending_ = Step::reading_setup;
  std::vector<std::uint8_t> outgoing_;
  std::size_t sent_ = 0;
  std::vector<std::uint8_t> incoming_;
  std::size_t wanted_ = 0;  // bytes of incoming_ that make the current answer
  XScreenFormat screen_;
  std::string problem_;
  std::optional<std::string> xft_dpi_;
};

}  // namespace potential
