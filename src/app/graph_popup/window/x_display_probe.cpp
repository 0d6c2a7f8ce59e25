// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/window/x_display_probe.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <memory>

#include "app/graph_popup/window/xau_library.hpp"
#include "app/process/printable_text.hpp"

namespace potential {

// Finds out whether an X display can be reached and drawn on by speaking the X protocol over a
// non-blocking socket, and picks up Xft.dpi on the way. The constructor parses the display name,
// lists the socket addresses and starts connecting. After that the caller polls for what events()
// asks and passes the result to advance(), which moves from connecting through the setup exchange
// to the resources request. Incoming bytes gather in incoming_ until wanted_ of them are there; a
// take function then uses them or raises wanted_. The probe ends in fail() or succeed(), both of
// which set the finished step.
struct XSocketAddress {
  sockaddr_storage storage{};
  socklen_t length = 0;
};

namespace {

using SocketAddress = XSocketAddress;

// X's address families for authorisation entries (X.h, Xauth.h).
constexpr unsigned short family_internet = 0;
constexpr unsigned short family_internet6 = 6;
// Marks an entry for this machine, looked up by host name instead of by a network address.
constexpr unsigned short family_local = 256;

// Display N listens on port 6000 + N, so display 10 is on port 6010.
constexpr int x_tcp_port = 6000;
constexpr const char* x_socket_base = "/tmp/.X11-unix/X";
// The only authorisation the probe offers; what Xauthority files hold.
constexpr const char* cookie_protocol = "MIT-MAGIC-COOKIE-1";

// Predefined atoms and the GetProperty request.
constexpr std::uint32_t atom_resource_manager = 23;
constexpr std::uint32_t atom_string = 31;
constexpr std::uint8_t get_property_opcode = 20;
// Counted in 4-byte words. The server returns no more than this, so an entry further on in longer
// resources is not seen.
constexpr std::uint32_t most_resource_words = 1 << 16;  // 256 KiB of resources

constexpr std::uint8_t true_color = 4;

// Reads little-endian, the order start_setup asks the server for: bytes 34 12 (hex) give 0x1234.
// The span does not check its index, so callers make sure that at + 1 lies inside it.
std::uint16_t u16(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

std::uint32_t u32(std::span<const std::uint8_t> bytes, std::size_t at) {
  // Each byte is widened to unsigned before the shift; as an int, a top byte of 0x80 or more would
  // be shifted into the sign bit.
  return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
         static_cast<std::uint32_t>(bytes[at + 2]) << 16 |
         static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

void put16(std::vector<std::uint8_t>& out, std::uint16_t value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  put16(out, static_cast<std::uint16_t>(value));
  put16(out, static_cast<std::uint16_t>(value >> 16));
}

void put_padded(std::vector<std::uint8_t>& out, const char* data, std::size_t length) {
  out.insert(out.end(), data, data + length);
  // The protocol aligns fields to 4 bytes: 18 bytes get 2 zeros. The outer remainder keeps a
  // length that is already a multiple of 4 from getting 4 more.
  out.resize(out.size() + (4 - length % 4) % 4, 0);
}

constexpr std::size_t padded(std::size_t length) {
  return (length + 3) / 4 * 4;
}

std::optional<int> whole_number(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars alone would take "-1" and the front of "1a"; the digit test refuses the first, the
  // end test the second. A number too large for an int comes back as an error. Results are
  // therefore never negative, which the screen index relies on.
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
  XDisplayAddress address;
  address.protocol = "unix";
  // The whole name is tried first, so a socket whose own name ends in ".1" is not mistaken for a
  // path with a screen.
  if (is_socket(std::string(name))) {
    address.socket_path = name;
    return address;
  }
  const std::size_t dot = name.rfind('.');
  // The screen must begin with 1 to 9, so ".0" is not split off here. With a socket at /tmp/x,
  // "/tmp/x.1" gives that path and screen 1.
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

std::string server_words(std::span<const std::uint8_t> text) {
  std::string words(text.begin(), text.end());
  // The protocol pads text with zero bytes to a multiple of 4, and a server may end its reason
  // with a newline; neither belongs in a one-line message.
  while (!words.empty() && (words.back() == '\0' || words.back() == '\n' || words.back() == ' ' ||
                            words.back() == '\r' || words.back() == '\t')) {
    words.pop_back();
  }
  return words;
}

SocketAddress unix_address(const std::string& path, bool abstract) {
  SocketAddress address;
  auto* un = reinterpret_cast<sockaddr_un*>(&address.storage);
  un->sun_family = AF_UNIX;
  const std::size_t offset = abstract ? 1 : 0;  // an abstract name starts with a zero byte
  // Clamped so that the copy stays inside sun_path. The storage starts zeroed, so the path is also
  // terminated.
  const std::size_t length = std::min(path.size(), sizeof un->sun_path - 1 - offset);
  std::memcpy(un->sun_path + offset, path.data(), length);
  // An abstract name is exactly the bytes counted here, so a trailing zero would make it another
  // name. A path in the file system counts its terminator.
  address.length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + length +
                                          (abstract ? 0 : 1));
  return address;
}

std::vector<SocketAddress> tcp_addresses(std::string host, const std::string& protocol,
                                         int display) {
  // getaddrinfo wants an IPv6 address bare: "[::1]" becomes "::1".
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
    host = host.substr(1, host.size() - 2);
  }
  if (host.empty()) {
    host = "localhost";
  }
  // Displays above 59535 have no port. Subtracting on this side keeps a huge display number from
  // overflowing the int, as adding 6000 to it would.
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
  // The lookup blocks, and runs while the probe is being constructed. A host that is not found
  // gives an empty list, which connect_next reports as a display it cannot connect to.
  if (::getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0) {
    return addresses;
  }
  for (const addrinfo* entry = found; entry != nullptr; entry = entry->ai_next) {
    SocketAddress address;
    std::memcpy(&address.storage, entry->ai_addr, entry->ai_addrlen);
    address.length = entry->ai_addrlen;
    addresses.push_back(address);
  }
  ::freeaddrinfo(found);
  return addresses;
}

// The sockets libxcb would try, in its order: the local socket (abstract,
// then in the file system) and TCP on this machine when DISPLAY gave
// neither host nor protocol, or TCP to the host.
std::vector<SocketAddress> socket_addresses(const XDisplayAddress& address) {
  // A host called "unix" means the local socket, just as the protocol "unix" does.
  const bool tcp = address.protocol != "unix" && !address.host.empty() && address.host != "unix";
  if (tcp) {
    return tcp_addresses(address.host, address.protocol, address.display);
  }
  const std::string path = !address.socket_path.empty()
                               ? address.socket_path
                               : x_socket_base + std::to_string(address.display);
  std::vector<SocketAddress> addresses{unix_address(path, true), unix_address(path, false)};
  // ":0" falls back to TCP on this machine, while "unix:0" stays with the local sockets.
  if (address.protocol.empty() && address.host.empty()) {
    for (const SocketAddress& tcp_address : tcp_addresses("", "", address.display)) {
      addresses.push_back(tcp_address);
    }
  }
  return addresses;
}

// Returns a cookie entry to the library that allocated it. It keeps a pointer to that library,
// which must outlive the entry.
struct FreeAuth {
  const XauLibrary* xau;
  void operator()(Xauth* auth) const { xau->dispose_auth(auth); }
};

// This user's cookie for the display, found as libxcb finds it: by the
// peer's address, where a local socket or the loopback address stands for
// this machine's name.
std::unique_ptr<Xauth, FreeAuth> cookie_for(const XauLibrary& xau, int socket, int display) {
  sockaddr_storage peer{};
  socklen_t length = sizeof peer;
  if (::getpeername(socket, reinterpret_cast<sockaddr*>(&peer), &length) != 0) {
    return nullptr;
  }
  // Stays local for a Unix socket and for loopback peers; the branches below change it only for a
  // remote address.
  unsigned short family = family_local;
  const char* address = nullptr;
  int address_length = 0;
  if (peer.ss_family == AF_INET) {
    const auto* in = reinterpret_cast<const sockaddr_in*>(&peer);
    if (in->sin_addr.s_addr != htonl(INADDR_LOOPBACK)) {
      family = family_internet;
      address = reinterpret_cast<const char*>(&in->sin_addr);
      address_length = sizeof in->sin_addr;
    }
  } else if (peer.ss_family == AF_INET6) {
    const auto* in6 = reinterpret_cast<const sockaddr_in6*>(&peer);
    if (IN6_IS_ADDR_V4MAPPED(&in6->sin6_addr)) {
      const auto* v4 = reinterpret_cast<const char*>(&in6->sin6_addr) + 12;
      if (std::memcmp(v4, "\x7f\0\0\x01", 4) != 0) {
        family = family_internet;
        address = v4;
        address_length = 4;
      }
    } else if (!IN6_IS_ADDR_LOOPBACK(&in6->sin6_addr)) {
      family = family_internet6;
      address = reinterpret_cast<const char*>(&in6->sin6_addr);
      address_length = sizeof in6->sin6_addr;
    }
  } else if (peer.ss_family != AF_UNIX) {
    return nullptr;
  }
  // Zeroed, and one byte longer than gethostname is told, so that strlen finds an end even when
  // the name was cut short.
  char host_name[256] = {};
  if (family == family_local) {
    if (::gethostname(host_name, sizeof host_name - 1) != 0) {
      return nullptr;
    }
    address = host_name;
    address_length = static_cast<int>(std::strlen(host_name));
  }
  const std::string number = std::to_string(display);
  char* names[] = {const_cast<char*>(cookie_protocol)};
  int name_lengths[] = {static_cast<int>(std::strlen(cookie_protocol))};
  return std::unique_ptr<Xauth, FreeAuth>(
      xau.get_best_auth_by_addr(family, static_cast<unsigned short>(address_length), address,
                                static_cast<unsigned short>(number.size()), number.c_str(), 1,
                                names, name_lengths),
      FreeAuth{&xau});
}

const char* visual_class_name(std::uint8_t visual_class) {
  static const char* const names[] = {"StaticGray",  "GrayScale", "StaticColor",
                                      "PseudoColor", "TrueColor", "DirectColor"};
  // Classes 0 to 5 index the table; a larger byte from the server must not read past it.
  return visual_class < std::size(names) ? names[visual_class] : "unknown";
}

}  // namespace

std::optional<XDisplayAddress> parse_x_display(std::string_view name) {
  // A path that is no socket falls through to the ordinary form, where the text before the last
  // slash is taken as the protocol.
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
  // The last colon, because an IPv6 host has colons of its own. "tcp/[::1]:10.2" gives protocol
  // "tcp", host "[::1]", display 10 and screen 2.
  const std::size_t colon = name.rfind(':');
  if (colon == std::string_view::npos) {
    return std::nullopt;
  }
  address.host = name.substr(0, colon);
  std::string_view number = name.substr(colon + 1);
  const std::size_t dot = number.find('.');
  // Without a dot, `dot` is npos and substr takes the whole text.
  const auto display = whole_number(number.substr(0, dot));
  if (!display) {
    return std::nullopt;
  }
  address.display = *display;
  if (dot != std::string_view::npos) {
    const auto screen = whole_number(number.substr(dot + 1));
    if (!screen) {
      return std::nullopt;
    }
    address.screen = *screen;
  }
  return address;
}

std::optional<XSetupAnswer> parse_x_setup(std::span<const std::uint8_t> reply) {
  // Bytes 6 and 7 give the length after the 8-byte header in 4-byte units. The span must hold
  // exactly this one message, so the caller cuts off whatever follows.
  if (reply.size() < 8 || reply.size() != 8 + std::size_t{u16(reply, 6)} * 4) {
    return std::nullopt;
  }
  XSetupAnswer answer;
  switch (reply[0]) {
    case 0:  // failed: the reason's length is in the header
      if (8 + std::size_t{reply[1]} > reply.size()) {
        return std::nullopt;
      }
      answer.reason = server_words(reply.subspan(8, reply[1]));
      return answer;
    case 2:  // authenticate: the rest is the reason
      answer.status = XSetupAnswer::Status::authenticate;
      answer.reason = server_words(reply.subspan(8));
      return answer;
    case 1:
      break;
    default:
      return std::nullopt;
  }
  answer.status = XSetupAnswer::Status::accepted;
  if (reply.size() < 40) {
    return std::nullopt;
  }
  const std::size_t vendor_length = u16(reply, 24);
  const std::size_t screen_count = reply[28];
  const std::size_t format_count = reply[29];
  // The screens follow the 40 fixed bytes, the padded vendor name and 8 bytes for each pixmap
  // format: a vendor of 18 bytes and 7 formats put the first screen at 40 + 20 + 56 = 116.
  std::size_t at = 40 + padded(vendor_length) + 8 * format_count;
  for (std::size_t s = 0; s < screen_count; ++s) {
    // Screens vary in length with their depths and visuals, so `at` walks through them, and each
    // block is checked against the end before it is read.
    if (at + 40 > reply.size()) {
      return std::nullopt;
    }
    XScreenFormat screen;
    screen.root = u32(reply, at);
    const std::uint32_t root_visual = u32(reply, at + 32);
    screen.root_depth = reply[at + 38];
    const std::size_t depth_count = reply[at + 39];
    at += 40;
    for (std::size_t d = 0; d < depth_count; ++d) {
      if (at + 8 > reply.size()) {
        return std::nullopt;
      }
      const std::size_t visual_count = u16(reply, at + 2);
      at += 8;
      if (at + 24 * visual_count > reply.size()) {
        return std::nullopt;
      }
      for (std::size_t v = 0; v < visual_count; ++v, at += 24) {
        // A screen names its root visual by id only; the class stands in the visual lists, which
        // are searched for that id.
        if (u32(reply, at) == root_visual) {
          screen.root_visual_class = reply[at + 4];
        }
      }
    }
    answer.screens.push_back(screen);
  }
  return answer;
}

bool toolkit_draws_on(const XScreenFormat& screen) {
  // Both must hold: TrueColor of depth 8 is refused, and so is DirectColor of depth 24.
  return screen.root_visual_class == true_color &&
         (screen.root_depth == 15 || screen.root_depth == 16 || screen.root_depth == 24 ||
          screen.root_depth == 30 || screen.root_depth == 32);
}

std::string describe_screen_format(const XScreenFormat& screen) {
  return "a screen of depth " + std::to_string(screen.root_depth) + " (" +
         visual_class_name(screen.root_visual_class) + ")";
}

// Goes through the resources line by line. A later usable line replaces an earlier one, while a
// line whose value is not a whole number leaves the earlier one in place. The value is returned as
// text, trimmed but with its sign, so "Xft.dpi:", a tab and " 96 " give "96".
std::optional<std::string> xft_dpi_setting(std::string_view resources) {
  constexpr std::string_view key = "Xft.dpi:\t";
  std::optional<std::string> setting;
  while (!resources.empty()) {
    const std::size_t end = resources.find('\n');
    const std::string_view line = resources.substr(0, end);
    if (line.starts_with(key)) {
      std::string_view value = line.substr(key.size());
      const std::size_t first = value.find_first_not_of(" \t");
      value = first == std::string_view::npos
                  ? std::string_view()
                  : value.substr(first, value.find_last_not_of(" \t") - first + 1);
      // The toolkit takes a whole number and ignores anything else.
      std::string_view digits = value;
      // from_chars does not accept a plus sign, so the sign is taken off before the digits are
      // checked.
      if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        digits.remove_prefix(1);
      }
      // Wider than an int, so that 2147483648 is still parsed and then turned down by the limit
      // below.
      long long number = 0;
      const auto [stop, error] =
          std::from_chars(digits.data(), digits.data() + digits.size(), number);
      if (!digits.empty() && error == std::errc() && stop == digits.data() + digits.size() &&
          number <= 2147483647LL) {
        setting = std::string(value);
      }
    }
    // The last line may have no newline; the rest is then set to empty, which ends the loop.
    resources = end == std::string_view::npos ? std::string_view() : resources.substr(end + 1);
  }
  return setting;
}

// The probe may be finished on return, when the name cannot be parsed or no address connects. A
// local socket often connects at once, in which case the setup request is sent from here too.
XDisplayProbe::XDisplayProbe(std::string display_name)
    : shown_name_("\"" + printable_text(display_name) + "\""),
      address_(parse_x_display(display_name)) {
  if (!address_) {
    fail("cannot connect to the X display " + shown_name_);
    return;
  }
  candidates_ = socket_addresses(*address_);
  connect_next();
}

XDisplayProbe::~XDisplayProbe() {
  // Still open after succeed(), or when the probe is dropped halfway; fail() has closed it already
  // and left -1.
  if (socket_ >= 0) {
    ::close(socket_);
  }
}

// What to poll the socket for in the present step; 0 once finished, when there is nothing more to
// wait for.
short XDisplayProbe::events() const {
  switch (step_) {
    case Step::connecting:
    case Step::sending:
      return POLLOUT;
    case Step::reading_setup:
    case Step::reading_resources:
      return POLLIN;
    case Step::finished:
      break;
  }
  return 0;
}

// Tries the addresses in order until one connects or is under way. advance() comes back here when
// a pending connection fails, so each address is used up as it is taken.
void XDisplayProbe::connect_next() {
  while (!candidates_.empty()) {
    // A copy, since erasing the front would leave a reference pointing at the next address.
    const SocketAddress address = candidates_.front();
    candidates_.erase(candidates_.begin());
    if (socket_ >= 0) {
      ::close(socket_);
    }
    // Assigned straight after the old descriptor is closed, so a failure leaves -1 and nothing is
    // closed twice.
    socket_ = ::socket(address.storage.ss_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (socket_ < 0) {
      continue;
    }
    if (::connect(socket_, reinterpret_cast<const sockaddr*>(&address.storage), address.length) ==
        0) {
      start_setup();
      return;
    }
    if (errno == EINPROGRESS) {
      step_ = Step::connecting;  // TCP: the handshake goes on; poll says when it is done
      return;
    }
  }
  fail("cannot connect to the X display " + shown_name_);
}

// Runs once a connection stands. A failure from here on ends the probe and does not go on to the
// next address.
void XDisplayProbe::start_setup() {
  // Without libXau there is no cookie to offer, and the toolkit, whose X
  // library links it, could not start on X either.
  const LoadedXau& xau = xau_library();
  if (xau.library == nullptr) {
    fail("the X display " + shown_name_ + " cannot be used: " + xau.problem);
    return;
  }
  const auto cookie = cookie_for(*xau.library, socket_, address_->display);
  outgoing_.clear();
  outgoing_.push_back('l');  // little-endian, for the replies as well
  outgoing_.push_back(0);
  put16(outgoing_, 11);  // protocol 11.0
  put16(outgoing_, 0);
  // The lengths are those without padding. With no cookie both are 0, and the server decides
  // whether to let the client in. An 18-byte name and 16 bytes of data make a request of 12 + 20 +
  // 16 = 48 bytes.
  put16(outgoing_, cookie ? cookie->name_length : 0);
  put16(outgoing_, cookie ? cookie->data_length : 0);
  put16(outgoing_, 0);
  if (cookie) {
    put_padded(outgoing_, cookie->name, cookie->name_length);
    put_padded(outgoing_, cookie->data, cookie->data_length);
  }
  sent_ = 0;
  incoming_.clear();
  // The 8-byte header comes first; take_setup reads the full length from it.
  wanted_ = 8;
  // Set before sending: if the socket fills up, send_pending returns with this step in place and
  // events() asks for POLLOUT. after_sending_ holds the step that follows the last byte.
  step_ = Step::sending;
  after_sending_ = Step::reading_setup;
  send_pending();
}

// Sends what the socket takes now. sent_ keeps the place, so the next call carries on from there
// after a partial write.
void XDisplayProbe::send_pending() {
  while (sent_ < outgoing_.size()) {
    const ssize_t written =
        ::send(socket_, outgoing_.data() + sent_, outgoing_.size() - sent_, MSG_NOSIGNAL);
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        return;
      }
      fail("cannot connect to the X display " + shown_name_ + ": " + std::strerror(errno));
      return;
    }
    sent_ += static_cast<std::size_t>(written);
  }
  step_ = after_sending_;
}

// Takes one poll result. While connecting or sending, revents is not looked at, because getsockopt
// and send report an error themselves.
void XDisplayProbe::advance(short revents) {
  if (step_ == Step::connecting) {
    int error = 0;
    socklen_t length = sizeof error;
    // A non-blocking connect leaves its outcome in SO_ERROR; becoming writable does not by itself
    // mean that it succeeded.
    if (::getsockopt(socket_, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) {
      connect_next();
      return;
    }
    start_setup();
    return;
  }
  if (step_ == Step::sending) {
    send_pending();
    return;
  }
  // A hang-up or an error is read as well: recv first returns what the server sent before closing,
  // such as its reason for a refusal, and then the end.
  if ((revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
    read_available();
  }
}

void XDisplayProbe::read_available() {
  std::vector<std::uint8_t> buffer(65536);
  for (;;) {
    const ssize_t got = ::recv(socket_, buffer.data(), buffer.size(), 0);
    if (got < 0) {
      if (errno == EINTR) {
        continue;
      }
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        return;
      }
      fail("cannot connect to the X display " + shown_name_ + ": " + std::strerror(errno));
      return;
    }
    if (got == 0) {
      fail("cannot connect to the X display " + shown_name_ + ": it closed the connection");
      return;
    }
    incoming_.insert(incoming_.end(), buffer.begin(), buffer.begin() + got);
    // One read can bring a header, its body and the next message. The take functions change
    // wanted_, step_ and incoming_, so all are tested again on each round.
    while (incoming_.size() >= wanted_ &&
           (step_ == Step::reading_setup || step_ == Step::reading_resources)) {
      if (step_ == Step::reading_setup) {
        take_setup();
      } else {
        take_resources();
      }
    }
    // Either the probe has finished, or the resources request is partly sent and has to wait for
    // POLLOUT.
    if (step_ != Step::reading_setup && step_ != Step::reading_resources) {
      return;
    }
  }
}

void XDisplayProbe::take_setup() {
  // Called twice for most answers: with the header, to raise wanted_ (a length field of 100 makes
  // it 408), and again when everything is there. An answer without a body goes straight on.
  if (wanted_ == 8) {
    wanted_ = 8 + std::size_t{u16(incoming_, 6)} * 4;
    if (wanted_ > 8) {
      return;
    }
  }
  const auto answer = parse_x_setup(std::span(incoming_).first(wanted_));
  if (!answer) {
    fail("cannot connect to the X display " + shown_name_ + ": its answer could not be read");
    return;
  }
  if (answer->status != XSetupAnswer::Status::accepted) {
    fail("cannot connect to the X display " + shown_name_ + ": " +
         printable_text(answer->reason.empty() ? "refused" : answer->reason));
    return;
  }
  // Screens count from 0, so screen 1 needs a display with at least two.
  if (static_cast<std::size_t>(address_->screen) >= answer->screens.size()) {
    fail("the X display " + shown_name_ + " has no screen " + std::to_string(address_->screen));
    return;
  }
  screen_ = answer->screens[static_cast<std::size_t>(address_->screen)];
  if (!toolkit_draws_on(screen_)) {
    fail("the X display " + shown_name_ + " has " + describe_screen_format(screen_) +
         ", which the graph window cannot draw on");
    return;
  }
  // Removes just the setup answer; bytes read beyond it belong to the next message.
  incoming_.erase(incoming_.begin(), incoming_.begin() + static_cast<std::ptrdiff_t>(wanted_));
  // The X resources, where Xft.dpi sets the toolkit's font size and scale.
  outgoing_.clear();
  outgoing_.push_back(get_property_opcode);
  outgoing_.push_back(0);  // do not delete
  // 4 bytes of head and five 4-byte values make 24 bytes, which is 6 units.
  put16(outgoing_, 6);     // the request's length in 4-byte units
  put32(outgoing_, screen_.root);
  put32(outgoing_, atom_resource_manager);
  put32(outgoing_, atom_string);
  put32(outgoing_, 0);
  put32(outgoing_, most_resource_words);
  sent_ = 0;
  // Replies, errors and events each start with 32 bytes, enough to tell them apart.
  wanted_ = 32;
  step_ = Step::sending;
  after_sending_ = Step::reading_resources;
  send_pending();
}

void XDisplayProbe::take_resources() {
  const std::uint8_t kind = incoming_[0];
  // As in take_setup, the first call may only raise wanted_: a length of 10 units makes it 32 + 40
  // = 72.
  if (kind == 1 && wanted_ == 32) {  // a reply: its length says how much follows
    wanted_ = 32 + std::size_t{u32(incoming_, 4)} * 4;
    if (wanted_ > 32) {
      return;
    }
  }
  if (kind == 1) {
    const std::size_t length = u32(incoming_, 16);
    // Format 8 means the value is bytes, so the count at offset 16 is its length; it must fit in
    // what was received. A display without the property fails this test and still succeeds, with
    // no dpi set.
    if (incoming_[1] == 8 && 32 + length <= wanted_) {
      xft_dpi_ = xft_dpi_setting(
          std::string_view(reinterpret_cast<const char*>(incoming_.data()) + 32, length));
    }
    succeed();
    return;
  }
  // The display has already proved usable, so missing resources are no reason to fail.
  if (kind == 0) {  // an error: no resources to read
    succeed();
    return;
  }
  // An event (the server sends some to every client): skipped.
  incoming_.erase(incoming_.begin(), incoming_.begin() + 32);
  // Back to one message head; the loop in read_available goes on at once if the next one is
  // already buffered.
  wanted_ = 32;
}

// Ends the probe with the message to show. The socket is gone afterwards, so callers return right
// away without touching it.
void XDisplayProbe::fail(std::string problem) {
  problem_ = std::move(problem);
  step_ = Step::finished;
  if (socket_ >= 0) {
    ::close(socket_);
    socket_ = -1;
  }
}

// Leaves the socket open for the destructor to close and lets go of the buffers' contents.
void XDisplayProbe::succeed() {
  step_ = Step::finished;
  incoming_.clear();
  outgoing_.clear();
}

}  // namespace potential
