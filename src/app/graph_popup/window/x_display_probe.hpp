// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace potential {

struct XSocketAddress;  // a socket address to try, known to the source only

// Where DISPLAY says the X server is, read as libxcb reads it:
// "[protocol/][host]:display[.screen]", or the path of a socket.
struct XDisplayAddress {
  std::string protocol;  // "unix", "tcp", "inet", "inet6", or empty
  std::string host;      // empty for this machine's local socket
  int display = 0;
  int screen = 0;
  std::string socket_path;  // DISPLAY named a socket file itself
};

std::optional<XDisplayAddress> parse_x_display(std::string_view name);

// The parts of an X server's answer to a new connection that decide
// whether the window can be shown there.
struct XScreenFormat {
  std::uint32_t root = 0;
  std::uint8_t root_depth = 0;
  std::uint8_t root_visual_class = 0;  // StaticGray 0 … TrueColor 4, DirectColor 5
};

struct XSetupAnswer {
  enum class Status { refused, authenticate, accepted };
  Status status = Status::refused;
  std::string reason;  // the server's own words, when it did not accept
  std::vector<XScreenFormat> screens;
};

// Reads the server's setup reply (its header and the rest), sent in
// little-endian order as asked; none when it is malformed.
std::optional<XSetupAnswer> parse_x_setup(std::span<const std::uint8_t> reply);

// The toolkit draws its windows in memory as 15-, 16-, 24-, 30- or 32-bit
// true colour and copies them to the screen: a screen with a colour map
// (PseudoColor, DirectColor, grey) or fewer bits shows a blank or garbled
// window.
bool toolkit_draws_on(const XScreenFormat& screen);

// The screen's description for a message: "a screen of depth 8
// (PseudoColor)".
std::string describe_screen_format(const XScreenFormat& screen);

// The Xft.dpi that the toolkit would take from the X resources
// (RESOURCE_MANAGER): the last "Xft.dpi:<TAB>" line holding a whole number,
// as text; none when there is no such line.
std::optional<std::string> xft_dpi_setting(std::string_view resources);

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
