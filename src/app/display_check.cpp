/*
 * Finds out from the environment and a trial X connection whether a window can be shown. The
 * variables are read first, so no connection is tried without DISPLAY. A failure leaves a problem
 * text and no probe; success leaves the text empty and hands the open connection to the object.
 */
#include "app/display_check.hpp"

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

DisplayCheck DisplayCheck::run() {
  if (!is_set("DISPLAY")) {
    if (is_set("WAYLAND_DISPLAY")) {
      return {"WAYLAND_DISPLAY is set but DISPLAY is not: the graph window needs XWayland", true,
              nullptr};
    }
    return {"no graphical display: neither DISPLAY nor WAYLAND_DISPLAY is set", false, nullptr};
  }
  // A full connection, with authorisation, is what the toolkit will need.
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  // xcb_connect returns an object even when it fails, so the error is asked for separately and the
  // failed connection still has to be released.
  if (xcb_connection_has_error(connection) != 0) {
    xcb_disconnect(connection);
    return {std::string("cannot connect to the X display \"") + std::getenv("DISPLAY") + "\"", true,
            nullptr};
  }
  return {std::string(), true, connection};
}

DisplayCheck::DisplayCheck(std::string problem, bool requested, xcb_connection_t* probe)
    : problem_(std::move(problem)), requested_(requested), probe_(probe) {}

DisplayCheck::DisplayCheck(DisplayCheck&& other) noexcept
    : problem_(std::move(other.problem_)),
      requested_(other.requested_),
      probe_(std::exchange(other.probe_, nullptr)) {}

DisplayCheck::~DisplayCheck() {
  close_probe();
}

void DisplayCheck::close_probe() {
  if (probe_ != nullptr) {
    xcb_disconnect(probe_);
    probe_ = nullptr;
  }
}

}  // namespace potential
