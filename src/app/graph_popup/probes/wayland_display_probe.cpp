// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/probes/wayland_display_probe.hpp"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "app/graph_popup/probes/wayland_client_library.hpp"
#include "app/process/descriptor_io.hpp"
#include "app/process/printable_text.hpp"

namespace potential {

namespace {

// What libwayland said last while a probe's connection was asked; the
// library's handler has no room for the probe's own state, and the probes
// run one after another on one thread.
std::string* probe_heard = nullptr;

// libwayland writes its complaints (a protocol error, a lost connection)
// straight to standard error unless given a handler; this one makes each a
// `potential:` line with the outside text escaped, or, while a probe asks,
// keeps it for the probe's own line. It stays installed for the toolkit,
// which uses the same library.
void log_wayland_message(const char* format, va_list arguments) {
  char text[1024];
  std::vsnprintf(text, sizeof text, format, arguments);
  std::string message(text);
  while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) {
    message.pop_back();
  }
  if (message.empty()) {
    return;
  }
  if (probe_heard != nullptr) {
    *probe_heard = printable_text(message);
    return;
  }
  write_all(STDERR_FILENO,
            "potential: the Wayland library says: " + printable_text(message) + "\n");
}

// While one lives, what the library says is kept in `heard`.
class LibraryHeard {
 public:
  explicit LibraryHeard(std::string& heard) { probe_heard = &heard; }
  ~LibraryHeard() { probe_heard = nullptr; }
  LibraryHeard(const LibraryHeard&) = delete;
  LibraryHeard& operator=(const LibraryHeard&) = delete;
};

// WAYLAND_DEBUG asks libwayland to write every message of every connection
// raw on standard error, when the connection is made; the probe's are
// nobody's to read. The setting comes back for the toolkit's.
class DebugUnset {
 public:
  DebugUnset() {
    if (const char* debug = std::getenv("WAYLAND_DEBUG")) {
      kept_ = debug;
      ::unsetenv("WAYLAND_DEBUG");
    }
  }
  ~DebugUnset() {
    if (kept_) {
      ::setenv("WAYLAND_DEBUG", kept_->c_str(), 1);
    }
  }
  DebugUnset(const DebugUnset&) = delete;
  DebugUnset& operator=(const DebugUnset&) = delete;

 private:
  std::optional<std::string> kept_;
};

}  // namespace

std::optional<std::string> wayland_socket_path(const std::string& name, const char* runtime_dir) {
  if (!name.empty() && name.front() == '/') {
    return name;
  }
  if (runtime_dir == nullptr || runtime_dir[0] == '\0') {
    return std::nullopt;
  }
  return std::string(runtime_dir) + "/" + name;
}

struct WaylandDisplayProbe::Connection {
  explicit Connection(const WaylandClientLibrary& library) : wayland(library) {}
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  const WaylandClientLibrary& wayland;
  wl_display* display = nullptr;
  wl_registry* registry = nullptr;
  wl_callback* round_trip = nullptr;
  bool reading = false;  // between wl_display_prepare_read and the read or its cancel
  bool heard = false;    // bytes came, whether or not the library could read them
  bool answered = false;
  bool has_compositor = false;
  bool has_shm = false;
  bool has_shell = false;

  ~Connection() {
    if (reading) {
      wayland.display_cancel_read(display);
    }
    if (round_trip != nullptr) {
      wayland.destroy(round_trip);
    }
    if (registry != nullptr) {
      wayland.destroy(registry);
    }
    if (display != nullptr) {
      wayland.display_disconnect(display);
    }
  }

  static void global(void* data, wl_registry*, std::uint32_t, const char* interface,
                     std::uint32_t) {
    auto* self = static_cast<Connection*>(data);
    self->has_compositor |= std::strcmp(interface, "wl_compositor") == 0;
    self->has_shm |= std::strcmp(interface, "wl_shm") == 0;
    self->has_shell |= std::strcmp(interface, "xdg_wm_base") == 0;
  }
  static void global_remove(void*, wl_registry*, std::uint32_t) {}
  static void done(void* data, wl_callback*, std::uint32_t) {
    static_cast<Connection*>(data)->answered = true;
  }
};

WaylandDisplayProbe::WaylandDisplayProbe(std::string display_name)
    : shown_name_("\"" + printable_text(display_name) + "\"") {
  const auto path = wayland_socket_path(display_name, std::getenv("XDG_RUNTIME_DIR"));
  if (!path) {
    fail("the Wayland display " + shown_name_ + " cannot be found: XDG_RUNTIME_DIR is not set");
    return;
  }
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path->size() >= sizeof address.sun_path) {
    fail("cannot connect to the Wayland display " + shown_name_ + ": its path is too long");
    return;
  }
  std::memcpy(address.sun_path, path->c_str(), path->size() + 1);
  const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (socket < 0) {
    fail("cannot connect to the Wayland display " + shown_name_ + ": " + std::strerror(errno));
    return;
  }
  // A local socket connects at once or not at all; a compositor whose
  // queue of new clients is full counts as not there.
  if (::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    const int error = errno;
    ::close(socket);
    fail("cannot connect to the Wayland display " + shown_name_ + ": " + std::strerror(error));
    return;
  }
  // The library is loaded only now that a compositor is there to ask.
  const LoadedWaylandClient& loaded = wayland_client_library();
  if (loaded.library == nullptr) {
    ::close(socket);
    fail("the Wayland display " + shown_name_ + " cannot be used: " + loaded.problem);
    return;
  }
  const WaylandClientLibrary& wayland = *loaded.library;
  wayland.log_set_handler_client(log_wayland_message);
  connection_ = std::make_unique<Connection>(wayland);
  {
    const DebugUnset quiet;
    connection_->display = wayland.display_connect_to_fd(socket);  // closes the socket if it fails
  }
  if (connection_->display == nullptr) {
    fail("cannot connect to the Wayland display " + shown_name_);
    return;
  }
  static const wl_registry_listener registry_listener{&Connection::global,
                                                      &Connection::global_remove};
  static const wl_callback_listener round_trip_listener{&Connection::done};
  connection_->registry = wayland.get_registry(connection_->display);
  wayland.add_listener(connection_->registry, &registry_listener, connection_.get());
  connection_->round_trip = wayland.sync(connection_->display);
  wayland.add_listener(connection_->round_trip, &round_trip_listener, connection_.get());
}

WaylandDisplayProbe::~WaylandDisplayProbe() = default;

int WaylandDisplayProbe::descriptor() const {
  return connection_ ? connection_->wayland.display_get_fd(connection_->display) : -1;
}

short WaylandDisplayProbe::events() {
  if (finished_) {
    return 0;
  }
  const WaylandClientLibrary& wayland = connection_->wayland;
  wl_display* display = connection_->display;
  if (!connection_->reading) {
    const LibraryHeard heard(library_said_);
    while (wayland.display_prepare_read(display) != 0) {
      if (wayland.display_dispatch_pending(display) < 0) {
        failConnection();
        return 0;
      }
    }
    connection_->reading = true;
  }
  // Requests the socket could not take yet wait for it to drain.
  if (wayland.display_flush(display) < 0 && errno == EAGAIN) {
    return POLLIN | POLLOUT;
  }
  return POLLIN;
}

void WaylandDisplayProbe::advance(short revents) {
  if (finished_ || !connection_->reading) {
    return;
  }
  const WaylandClientLibrary& wayland = connection_->wayland;
  wl_display* display = connection_->display;
  connection_->reading = false;
  const LibraryHeard heard(library_said_);
  if ((revents & POLLIN) != 0) {
    char byte = 0;
    connection_->heard |=
        ::recv(wayland.display_get_fd(display), &byte, 1, MSG_PEEK | MSG_DONTWAIT) > 0;
  }
  if ((revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
    wayland.display_read_events(display);
  } else {
    wayland.display_cancel_read(display);
  }
  wayland.display_dispatch_pending(display);
  if (wayland.display_get_error(display) != 0) {
    failConnection();
    return;
  }
  if (connection_->answered) {
    check_answer();
  }
}

void WaylandDisplayProbe::check_answer() {
  const char* missing = !connection_->has_compositor ? "wl_compositor"
                        : !connection_->has_shm      ? "wl_shm"
                        : !connection_->has_shell    ? "xdg_wm_base"
                                                     : nullptr;
  if (missing != nullptr) {
    fail("the Wayland display " + shown_name_ + " offers no " + missing +
         ", which the graph window needs");
    return;
  }
  finished_ = true;
  connection_.reset();  // the toolkit makes its own connection
}

void WaylandDisplayProbe::give_up() {
  if (finished_) {
    return;
  }
  // What came, if anything, was not a compositor's answer.
  if (connection_ && connection_->heard) {
    problem_ =
        "the Wayland display " + shown_name_ + " answered with what is not the Wayland protocol";
  }
  finished_ = true;
  connection_.reset();
}

// Why the connection failed: the compositor refused a request (a protocol
// error, which names the object and the code, and what the library said of
// it), or the connection itself did.
void WaylandDisplayProbe::failConnection() {
  const WaylandClientLibrary& wayland = connection_->wayland;
  wl_display* display = connection_->display;
  const int error = wayland.display_get_error(display);
  const wl_interface* interface = nullptr;
  std::uint32_t object = 0;
  const std::uint32_t code = error == EPROTO || error == EINVAL || error == ENOMEM
                                 ? wayland.display_get_protocol_error(display, &interface, &object)
                                 : 0;
  if (interface != nullptr) {
    std::string problem = "the Wayland display " + shown_name_ +
                          " refused the program's requests: " + printable_text(interface->name) +
                          " error " + std::to_string(code) + " on object " + std::to_string(object);
    if (!library_said_.empty()) {
      problem += " (" + library_said_ + ")";
    }
    fail(problem);
    return;
  }
  fail("cannot connect to the Wayland display " + shown_name_ + ": " + std::strerror(error));
}

void WaylandDisplayProbe::fail(std::string problem) {
  problem_ = std::move(problem);
  finished_ = true;
  connection_.reset();
}

}  // namespace potential
