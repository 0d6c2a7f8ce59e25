// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/probes/x_display_address.hpp"

#include <netdb.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstring>

namespace potential {

namespace {

using SocketAddress = XSocketAddress;

// Display n listens on this port plus n, so display 1 is reached at 6001.
constexpr int x_tcp_port = 6000;
constexpr const char* x_socket_base = "/tmp/.X11-unix/X";

// The whole text must be one non-negative decimal number. from_chars stops at the first foreign
// character and would take a minus sign, so the end check turns down "1a" and the first-digit
// check "-1". A value too large for int comes back as an error and gives none too.
std::optional<int> whole_number(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
      !(text.front() >= '0' && text.front() <= '9')) {
    return std::nullopt;
  }
  return value;
}

bool is_socket(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISSOCK(status.st_mode);
}

// DISPLAY as the path of a socket, with an optional ".screen" after it.
std::optional<XDisplayAddress> parse_socket_path(std::string_view name) {
  // The display number stays 0 on this route, and the cookie lookup later uses that 0.
  XDisplayAddress address;
  address.protocol = "unix";
  // The whole name is tried before any split, so a socket file really called "/tmp/x.1" is taken
  // as it stands, with screen 0. Only when it is no socket does it become "/tmp/x" with screen 1.
  if (is_socket(std::string(name))) {
    address.socket_path = name;
    return address;
  }
  // A suffix must start with 1 to 9, so ".0" is not split off here.
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot + 1 >= name.size() || name[dot + 1] < '1' ||
      name[dot + 1] > '9') {
    return std::nullopt;
  }
  const auto screen = whole_number(name.substr(dot + 1));
  if (!screen || !is_socket(std::string(name.substr(0, dot)))) {
    return std::nullopt;
  }
  address.socket_path = name.substr(0, dot);
  address.screen = *screen;
  return address;
}

SocketAddress unix_address(const std::string& path, bool abstract) {
  SocketAddress address;
  auto* un = reinterpret_cast<sockaddr_un*>(&address.storage);
  un->sun_family = AF_UNIX;
  const std::size_t offset = abstract ? 1 : 0;  // an abstract name starts with a zero byte
  const std::size_t length = std::min(path.size(), sizeof un->sun_path - 1 - offset);
  std::memcpy(un->sun_path + offset, path.data(), length);
  // The kernel counts every byte of an abstract name, so its length leaves out a closing zero,
  // while a file path includes one. For "/tmp/.X11-unix/X0", 17 characters, both come to 20 on
  // Linux: 2 + 1 + 17 and 2 + 17 + 1. The zero bytes themselves come from the zeroed storage.
  address.length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + length +
                                          (abstract ? 0 : 1));
  return address;
}

std::vector<SocketAddress> tcp_addresses(std::string host, const std::string& protocol,
                                         int display) {
  // getaddrinfo takes an IPv6 address bare, so "[::1]" becomes "::1".
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
    host = host.substr(1, host.size() - 2);
  }
  if (host.empty()) {
    host = "localhost";
  }
  // The highest display with a port is 59535; checking before the addition also keeps the sum
  // within int.
  if (display > 65535 - x_tcp_port) {
    return {};  // no TCP port for it
  }
  addrinfo hints{};
  hints.ai_family = protocol == "inet" ? AF_INET : protocol == "inet6" ? AF_INET6 : AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_ADDRCONFIG;
  const std::string port = std::to_string(x_tcp_port + display);
  addrinfo* found = nullptr;
  std::vector<SocketAddress> addresses;
  if (::getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0) {
    return addresses;
  }
  for (const addrinfo* entry = found; entry != nullptr; entry = entry->ai_next) {
    SocketAddress address;
    // Copied out, because the list's own addresses are gone after freeaddrinfo.
    std::memcpy(&address.storage, entry->ai_addr, entry->ai_addrlen);
    address.length = entry->ai_addrlen;
    addresses.push_back(address);
  }
  ::freeaddrinfo(found);
  return addresses;
}

}  // namespace

std::optional<XDisplayAddress> parse_x_display(std::string_view name) {
  // A name with a leading slash that leads to no socket is not refused yet; it goes on to the
  // general form below.
  if (!name.empty() && name.front() == '/') {
    if (auto address = parse_socket_path(name)) {
      return address;
    }
  }
  XDisplayAddress address;
  const std::size_t slash = name.rfind('/');
  if (slash != std::string_view::npos) {
    address.protocol = name.substr(0, slash);
    name = name.substr(slash + 1);
  }
  // The last colon divides host from display, so an IPv6 host keeps its own: "[::1]:2.1" gives
  // host "[::1]", display 2, screen 1.
  const std::size_t colon = name.rfind(':');
  if (colon == std::string_view::npos) {
    return std::nullopt;
  }
  address.host = name.substr(0, colon);
  std::string_view number = name.substr(colon + 1);
  const std::size_t dot = number.find('.');
  const auto display = whole_number(number.substr(0, dot));
  if (!display) {
    return std::nullopt;
  }
  address.display = *display;
  if (dot != std::string_view::npos) {
    // A dot with nothing after it, as in ":0.", makes the whole name unreadable.
    const auto screen = whole_number(number.substr(dot + 1));
    if (!screen) {
      return std::nullopt;
    }
    address.screen = *screen;
  }
  return address;
}

std::vector<XSocketAddress> socket_addresses(const XDisplayAddress& address) {
  const bool tcp = address.protocol != "unix" && !address.host.empty() && address.host != "unix";
  if (tcp) {
    return tcp_addresses(address.host, address.protocol, address.display);
  }
  const std::string path = !address.socket_path.empty()
                               ? address.socket_path
                               : x_socket_base + std::to_string(address.display);
  std::vector<SocketAddress> addresses{unix_address(path, true), unix_address(path, false)};
  // For ":1" the list is the abstract socket, the socket file, then localhost at port 6001. A
  // DISPLAY that named a socket file has protocol "unix" and so gets no TCP entries.
  if (address.protocol.empty() && address.host.empty()) {
    for (const SocketAddress& tcp_address : tcp_addresses("", "", address.display)) {
      addresses.push_back(tcp_address);
    }
  }
  return addresses;
}

}  // namespace potential
