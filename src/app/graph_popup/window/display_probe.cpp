// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/window/display_probe.hpp"

#include <xcb/xcb.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "app/process/printable_text.hpp"

namespace potential {

namespace {

// A healthy server, local or over SSH, answers within milliseconds; one that
// accepts the connection and says nothing (stopped, frozen, or behind a
// stalled forward) would otherwise keep the program waiting for ever.
constexpr std::chrono::seconds answer_deadline(3);

bool is_set(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && value[0] != '\0';
}

// What the connecting thread hands back. Shared, because a thread that is
// still waiting at the deadline is left behind and may finish later.
struct PendingConnection {
  std::mutex mutex;
  std::condition_variable done;
  bool finished = false;
  bool abandoned = false;
  xcb_connection_t* connection = nullptr;
};

// xcb_connect has no timeout of its own: it connects and then blocks reading
// the server's reply to the setup request. It runs on a thread of its own,
// which is left behind if the server does not answer in time.
xcb_connection_t* connect_within_deadline(bool& answered) {
  auto pending = std::make_shared<PendingConnection>();
  std::thread([pending] {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const std::lock_guard<std::mutex> lock(pending->mutex);
    if (pending->abandoned) {
      xcb_disconnect(connection);
      return;
    }
    pending->connection = connection;
    pending->finished = true;
    pending->done.notify_one();
  }).detach();

  std::unique_lock<std::mutex> lock(pending->mutex);
  answered = pending->done.wait_for(lock, answer_deadline, [&] { return pending->finished; });
  if (!answered) {
    pending->abandoned = true;
    return nullptr;
  }
  return pending->connection;
}

}  // namespace

struct DisplayProbe::Connection {
  xcb_connection_t* xcb;
};

void DisplayProbe::CloseConnection::operator()(Connection* connection) const {
  xcb_disconnect(connection->xcb);
  delete connection;
}

DisplayProbe DisplayProbe::run() {
  if (!is_set("DISPLAY")) {
    if (is_set("WAYLAND_DISPLAY")) {
      return {"WAYLAND_DISPLAY is set but DISPLAY is not: the graph window needs XWayland", true,
              nullptr};
    }
    return {"no graphical display: neither DISPLAY nor WAYLAND_DISPLAY is set", false, nullptr};
  }
  const std::string display = "\"" + printable_text(std::getenv("DISPLAY")) + "\"";
  // A full connection, with authorisation, is what the toolkit will need.
  bool answered = false;
  xcb_connection_t* connection = connect_within_deadline(answered);
  if (!answered) {
    return {"the X display " + display + " did not answer within " +
                std::to_string(answer_deadline.count()) + " seconds",
            true, nullptr};
  }
  if (xcb_connection_has_error(connection) != 0) {
    xcb_disconnect(connection);
    return {"cannot connect to the X display " + display, true, nullptr};
  }
  return {std::string(), true, new Connection{connection}};
}

DisplayProbe::DisplayProbe(std::string problem, bool requested, Connection* connection)
    : problem_(std::move(problem)), requested_(requested), connection_(connection) {}

DisplayProbe::DisplayProbe(DisplayProbe&& other) noexcept = default;

DisplayProbe::~DisplayProbe() = default;

void DisplayProbe::close() {
  connection_.reset();
}

}  // namespace potential
