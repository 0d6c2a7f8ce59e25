#include "app/graph_popup/window/display_probe.hpp"

#include <xcb/xcb.h>

#include <cstdlib>
#include <utility>

namespace potential {

namespace {

bool is_set(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && value[0] != '\0';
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
  // A full connection, with authorisation, is what the toolkit will need.
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(connection) != 0) {
    xcb_disconnect(connection);
    return {std::string("cannot connect to the X display \"") + std::getenv("DISPLAY") + "\"", true,
            nullptr};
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
