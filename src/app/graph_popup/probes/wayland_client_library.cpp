// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/probes/wayland_client_library.hpp"

#include "app/process/system_library.hpp"

namespace potential {

namespace {

// Fills a table with libwayland-client's functions and interfaces, looked up by symbol name, and
// makes protocol requests through it. The first call of wayland_client_library() runs load(), and
// later calls return the same result. The member functions call through the table's pointers, so
// they may be used only when the returned library is not null.
constexpr const char* soname = "libwayland-client.so.0";

LoadedWaylandClient load() {
  SystemLibrary shared(soname);
  // Static because the result points to it after load() has returned.
  static WaylandClientLibrary table;
  shared.take(table.display_connect_to_fd, "wl_display_connect_to_fd");
  shared.take(table.display_disconnect, "wl_display_disconnect");
  shared.take(table.display_get_fd, "wl_display_get_fd");
  shared.take(table.display_get_error, "wl_display_get_error");
  shared.take(table.display_get_protocol_error, "wl_display_get_protocol_error");
  shared.take(table.display_flush, "wl_display_flush");
  shared.take(table.display_prepare_read, "wl_display_prepare_read");
  shared.take(table.display_read_events, "wl_display_read_events");
  shared.take(table.display_cancel_read, "wl_display_cancel_read");
  shared.take(table.display_dispatch_pending, "wl_display_dispatch_pending");
  shared.take(table.log_set_handler_client, "wl_log_set_handler_client");
  shared.take(table.proxy_marshal_flags, "wl_proxy_marshal_flags");
  shared.take(table.proxy_add_listener, "wl_proxy_add_listener");
  shared.take(table.proxy_get_version, "wl_proxy_get_version");
  shared.take(table.proxy_destroy, "wl_proxy_destroy");
  shared.take(table.registry_interface, "wl_registry_interface");
  shared.take(table.callback_interface, "wl_callback_interface");
  // Asked after the last symbol was taken, so the table is handed out only if the library still
  // reports itself loaded then.
  if (!shared.loaded()) {
    return {nullptr, shared.problem()};
  }
  return {&table, std::string()};
}

// libwayland's displays, registries and callbacks are opaque types that its proxy functions accept
// as wl_proxy.
wl_proxy* as_proxy(void* object) {
  return static_cast<wl_proxy*>(object);
}

}  // namespace

// The requests as wayland-client-protocol.h makes them: a new object of
// the interface, at the version of the object it is asked of.
wl_registry* WaylandClientLibrary::get_registry(wl_display* display) const {
  wl_proxy* proxy = as_proxy(display);
  // The final nullptr holds the place of the new object's id, which libwayland fills in itself.
  return reinterpret_cast<wl_registry*>(proxy_marshal_flags(
      proxy, WL_DISPLAY_GET_REGISTRY, registry_interface, proxy_get_version(proxy), 0, nullptr));
}

wl_callback* WaylandClientLibrary::sync(wl_display* display) const {
  wl_proxy* proxy = as_proxy(display);
  return reinterpret_cast<wl_callback*>(proxy_marshal_flags(
      proxy, WL_DISPLAY_SYNC, callback_interface, proxy_get_version(proxy), 0, nullptr));
}

int WaylandClientLibrary::add_listener(wl_registry* registry, const wl_registry_listener* listener,
                                       void* data) const {
  // libwayland sees a listener as an array of function pointers in the order of the events. It
  // keeps the pointer without copying the struct, so listener and data must stay valid as long as
  // events can be dispatched to them.
  return proxy_add_listener(
      as_proxy(registry),
      reinterpret_cast<void (**)(void)>(const_cast<wl_registry_listener*>(listener)), data);
}

int WaylandClientLibrary::add_listener(wl_callback* callback, const wl_callback_listener* listener,
                                       void* data) const {
  return proxy_add_listener(
      as_proxy(callback),
      reinterpret_cast<void (**)(void)>(const_cast<wl_callback_listener*>(listener)), data);
}

void WaylandClientLibrary::destroy(wl_registry* registry) const {
  proxy_destroy(as_proxy(registry));
}

void WaylandClientLibrary::destroy(wl_callback* callback) const {
  proxy_destroy(as_proxy(callback));
}

const LoadedWaylandClient& wayland_client_library() {
  // A failure is kept as well: loading is not tried again in this process.
  static const LoadedWaylandClient loaded = load();
  return loaded;
}

}  // namespace potential
