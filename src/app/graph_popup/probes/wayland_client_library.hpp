// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <wayland-client-core.h>
#include <wayland-client-protocol.h>

#include <string>

namespace potential {

// libwayland-client, loaded only when a Wayland display is to be asked, so
// that text graphs never map it: the functions the Wayland probe calls and
// the interfaces it names, taken from the library by name. The protocol's
// requests, which wayland-client-protocol.h writes as inline functions
// over the linked library, are written again here over this table.
struct WaylandClientLibrary {
  decltype(&wl_display_connect_to_fd) display_connect_to_fd = nullptr;
  decltype(&wl_display_disconnect) display_disconnect = nullptr;
  decltype(&wl_display_get_fd) display_get_fd = nullptr;
  decltype(&wl_display_get_error) display_get_error = nullptr;
  decltype(&wl_display_get_protocol_error) display_get_protocol_error = nullptr;
  decltype(&wl_display_flush) display_flush = nullptr;
  decltype(&wl_display_prepare_read) display_prepare_read = nullptr;
  decltype(&wl_display_read_events) display_read_events = nullptr;
  decltype(&wl_display_cancel_read) display_cancel_read = nullptr;
  decltype(&wl_display_dispatch_pending) display_dispatch_pending = nullptr;
  decltype(&wl_log_set_handler_client) log_set_handler_client = nullptr;
  decltype(&wl_proxy_marshal_flags) proxy_marshal_flags = nullptr;
  decltype(&wl_proxy_add_listener) proxy_add_listener = nullptr;
  decltype(&wl_proxy_get_version) proxy_get_version = nullptr;
  decltype(&wl_proxy_destroy) proxy_destroy = nullptr;
  const wl_interface* registry_interface = nullptr;
  const wl_interface* callback_interface = nullptr;

  // wl_display.get_registry and wl_display.sync.
  wl_registry* get_registry(wl_display* display) const;
  wl_callback* sync(wl_display* display) const;
  int add_listener(wl_registry* registry, const wl_registry_listener* listener, void* data) const;
  int add_listener(wl_callback* callback, const wl_callback_listener* listener, void* data) const;
  void destroy(wl_registry* registry) const;
  void destroy(wl_callback* callback) const;
};

// The library, loaded at the first call and kept for the process; or why
// it cannot be had ("libwayland-client.so.0 could not be loaded: …").
struct LoadedWaylandClient {
  const WaylandClientLibrary* library;
  std::string problem;
};
const LoadedWaylandClient& wayland_client_library();

}  // namespace potential
