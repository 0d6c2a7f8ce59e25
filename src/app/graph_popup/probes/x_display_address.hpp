// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/socket.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace potential {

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

// A socket address to try.
struct XSocketAddress {
  sockaddr_storage storage{};
  socklen_t length = 0;
};

// The sockets libxcb would try, in its order: the local socket (abstract,
// then in the file system) and TCP on this machine when DISPLAY gave
// neither host nor protocol, or TCP to the host.
std::vector<XSocketAddress> socket_addresses(const XDisplayAddress& address);

}  // namespace potential
