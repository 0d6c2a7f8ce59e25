// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/probes/x_display_probe.hpp"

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

#include "app/graph_popup/probes/x_wire.hpp"
#include "app/graph_popup/probes/xau_library.hpp"
#include "app/process/printable_text.hpp"

namespace potential {

namespace {

using x_wire::put16;
using x_wire::put32;
using x_wire::put_padded;
using x_wire::u16;
using x_wire::u32;

// X's address families for authorisation entries (X.h, Xauth.h).
constexpr unsigned short family_internet = 0;
constexpr unsigned short family_internet6 = 6;
constexpr unsigned short family_local = 256;

// The only authorisation the probe offers; what Xauthority files hold.
constexpr const char* cookie_protocol = "MIT-MAGIC-COOKIE-1";

// Predefined atoms and the GetProperty request.
constexpr std::uint32_t atom_resource_manager = 23;
constexpr std::uint32_t atom_string = 31;
constexpr std::uint8_t get_property_opcode = 20;
constexpr std::uint32_t most_resource_words = 1 << 16;  // 256 KiB of resources

// Hands the record back to the library that allocated it. It keeps a plain pointer, so the library
// must outlive each cookie.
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
  // The zeroed array and the size less one keep the name terminated even if gethostname cuts it.
  char host_name[256] = {};
  if (family == family_local) {
    if (::gethostname(host_name, sizeof host_name - 1) != 0) {
      return nullptr;
    }
    address = host_name;
    address_length = static_cast<int>(std::strlen(host_name));
  }
  // The display is matched as decimal text, not as a binary number: display 10 is passed as "10"
  // with length 2.
  const std::string number = std::to_string(display);
  char* names[] = {const_cast<char*>(cookie_protocol)};
  int name_lengths[] = {static_cast<int>(std::strlen(cookie_protocol))};
  return std::unique_ptr<Xauth, FreeAuth>(
      xau.get_best_auth_by_addr(family, static_cast<unsigned short>(address_length), address,
                                static_cast<unsigned short>(number.size()), number.c_str(), 1,
                                names, name_lengths),
      FreeAuth{&xau});
}

}  // namespace

// The probe may already be finished when the constructor returns, since a bad name or a last
// failed candidate ends it here. A local socket can also have connected and sent its setup request
// by then.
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

// Success leaves the socket open for this to close; fail() has closed it already and left -1.
XDisplayProbe::~XDisplayProbe() {
  if (socket_ >= 0) {
    ::close(socket_);
  }
}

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

// Tries candidates until one connects or is under way, dropping each as it is tried so that a
// later call from advance() goes on with the next. The descriptor can change with each call, so a
// caller must ask for it again before polling. Once a candidate connects, a failure in the setup
// is final and the rest are not tried.
void XDisplayProbe::connect_next() {
  while (!candidates_.empty()) {
    const XSocketAddress address = candidates_.front();
    candidates_.erase(candidates_.begin());
    if (socket_ >= 0) {
      ::close(socket_);
    }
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

void XDisplayProbe::start_setup() {
  // Without libXau there is no cookie to offer, and the toolkit, whose X
  // library links it, could not start on X either.
  const LoadedXau& xau = xau_library();
  if (xau.library == nullptr) {
    fail("the X display " + shown_name_ + " cannot be used: " + xau.problem);
    return;
  }
  // A null cookie is no failure: both lengths are then sent as zero and the server decides whether
  // to accept.
  const auto cookie = cookie_for(*xau.library, socket_, address_->display);
  outgoing_.clear();
  outgoing_.push_back('l');  // little-endian, for the replies as well
  outgoing_.push_back(0);
  put16(outgoing_, 11);  // protocol 11.0
  put16(outgoing_, 0);
  put16(outgoing_, cookie ? cookie->name_length : 0);
  put16(outgoing_, cookie ? cookie->data_length : 0);
  // Two unused bytes that fill the fixed part up to 12. With the 18-byte protocol name padded to
  // 20 and a 16-byte cookie, the request is 48 bytes.
  put16(outgoing_, 0);
  if (cookie) {
    put_padded(outgoing_, cookie->name, cookie->name_length);
    put_padded(outgoing_, cookie->data, cookie->data_length);
  }
  sent_ = 0;
  incoming_.clear();
  // The fixed head of the server's answer; take_setup() raises this once the head tells how long
  // the rest is.
  wanted_ = 8;
  // Both steps must be set before send_pending(), which moves to after_sending_ as soon as the
  // last byte is out, possibly within this very call.
  step_ = Step::sending;
  after_sending_ = Step::reading_setup;
  send_pending();
}

// Sends what the socket takes and remembers the place in sent_. When the socket is full the step
// stays at sending, so events() asks for POLLOUT and advance() comes back here. MSG_NOSIGNAL turns
// a closed peer into an error instead of a SIGPIPE that would end the program.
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

void XDisplayProbe::advance(short revents) {
  if (step_ == Step::connecting) {
    int error = 0;
    socklen_t length = sizeof error;
    // Writability only says that the handshake is over; SO_ERROR says whether it worked. If not,
    // the next candidate gets its turn.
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
  // A hang-up or error is read as well, because recv then yields any last bytes and the reason for
  // the end.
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
    // One read can bring several answers, or part of one. Each pass raises wanted_, drops the
    // bytes it used or changes the step, so the loop comes to an end.
    while (incoming_.size() >= wanted_ &&
           (step_ == Step::reading_setup || step_ == Step::reading_resources)) {
      if (step_ == Step::reading_setup) {
        take_setup();
      } else {
        take_resources();
      }
    }
    // A finished probe has nothing more to read, and a request still being sent needs POLLOUT
    // first. If the request went out whole, the step is already reading_resources and reading goes
    // on.
    if (step_ != Step::reading_setup && step_ != Step::reading_resources) {
      return;
    }
  }
}

void XDisplayProbe::take_setup() {
  // The first pass has only the head, whose bytes 6 and 7 count the rest in 4-byte units: 500
  // means 8 + 2000 = 2008 bytes. The second pass finds wanted_ above 8 and goes straight to
  // parsing.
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
  // The cast cannot wrap, as the parser lets no negative screen through. With one screen, only
  // screen 0 passes.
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
  // Only the setup answer is dropped; bytes after it belong to the next answer.
  incoming_.erase(incoming_.begin(), incoming_.begin() + static_cast<std::ptrdiff_t>(wanted_));
  // The X resources, where Xft.dpi sets the toolkit's font size and scale.
  outgoing_.clear();
  outgoing_.push_back(get_property_opcode);
  outgoing_.push_back(0);  // do not delete
  // Four bytes of head and five 32-bit fields make 24 bytes, or 6 units.
  put16(outgoing_, 6);     // the request's length in 4-byte units
  put32(outgoing_, screen_.root);
  put32(outgoing_, atom_resource_manager);
  put32(outgoing_, atom_string);
  put32(outgoing_, 0);
  put32(outgoing_, most_resource_words);
  sent_ = 0;
  wanted_ = 32;
  step_ = Step::sending;
  after_sending_ = Step::reading_resources;
  send_pending();
}

void XDisplayProbe::take_resources() {
  const std::uint8_t kind = incoming_[0];
  if (kind == 1 && wanted_ == 32) {  // a reply: its length says how much follows
    // A value of 50 bytes is padded to 52, so the length field says 13 and the whole reply is 32 +
    // 52 = 84 bytes.
    wanted_ = 32 + std::size_t{u32(incoming_, 4)} * 4;
    if (wanted_ > 32) {
      return;
    }
  }
  if (kind == 1) {
    const std::size_t length = u32(incoming_, 16);
    // Format 8 means that the length counts bytes; the bound keeps the view inside the reply (32 +
    // 50 = 82, within 84). A missing property has format 0, which leaves xft_dpi_ unset and still
    // counts as success.
    if (incoming_[1] == 8 && 32 + length <= wanted_) {
      xft_dpi_ = xft_dpi_setting(
          std::string_view(reinterpret_cast<const char*>(incoming_.data()) + 32, length));
    }
    succeed();
    return;
  }
  if (kind == 0) {  // an error: no resources to read
    succeed();
    return;
  }
  // An event (the server sends some to every client): skipped.
  incoming_.erase(incoming_.begin(), incoming_.begin() + 32);
  // The next answer starts afresh with its own 32 bytes, perhaps already in incoming_.
  wanted_ = 32;
}

// Callers must return at once after this, since the socket is closed and descriptor() gives -1.
void XDisplayProbe::fail(std::string problem) {
  problem_ = std::move(problem);
  step_ = Step::finished;
  if (socket_ >= 0) {
    ::close(socket_);
    socket_ = -1;
  }
}

// Leaves problem_ empty, which is how the caller tells success from failure.
void XDisplayProbe::succeed() {
  step_ = Step::finished;
  incoming_.clear();
  outgoing_.clear();
}

}  // namespace potential
