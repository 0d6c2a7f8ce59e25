// SPDX-License-Identifier: GPL-3.0-or-later
// Measures start-up as a user feels it: the time from exec of a command to
// the moment the X server maps its window with a given title.
//
//   window_map_timer TITLE COMMAND [ARGUMENT...]
//
// Prints the milliseconds on standard output and ends the command. Run it
// without a window manager, so that top-level windows are mapped directly
// under the root window, where this tool sees them.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

xcb_atom_t intern(xcb_connection_t* connection, const char* name) {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr);
  const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  return atom;
}

std::string window_title(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                         xcb_atom_t type) {
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      connection, xcb_get_property(connection, 0, window, property, type, 0, 1024), nullptr);
  std::string title;
  if (reply != nullptr) {
    title.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                 static_cast<std::size_t>(xcb_get_property_value_length(reply)));
    std::free(reply);
  }
  return title;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: window_map_timer TITLE COMMAND [ARGUMENT...]\n");
    return 2;
  }
  const std::string wanted = argv[1];

  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(connection) != 0) {
    std::fprintf(stderr, "window_map_timer: cannot connect to the X display\n");
    return 2;
  }
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  const xcb_atom_t net_wm_name = intern(connection, "_NET_WM_NAME");
  const xcb_atom_t utf8_string = intern(connection, "UTF8_STRING");
  const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  // Checked, so that the selection is in place before the command starts.
  xcb_generic_error_t* error = xcb_request_check(
      connection, xcb_change_window_attributes_checked(connection, root, XCB_CW_EVENT_MASK, &mask));
  if (error != nullptr) {
    std::fprintf(stderr, "window_map_timer: cannot watch the root window\n");
    return 2;
  }

  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child == 0) {
    execvp(argv[2], argv + 2);
    std::perror("window_map_timer: exec");
    _exit(127);
  }

  int status = 1;
  pollfd descriptor{xcb_get_file_descriptor(connection), POLLIN, 0};
  const auto deadline = start + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline) {
    xcb_generic_event_t* event = xcb_poll_for_event(connection);
    if (event == nullptr) {
      if (xcb_connection_has_error(connection) != 0) {
        break;
      }
      poll(&descriptor, 1, 50);
      continue;
    }
    const bool mapped = (event->response_type & 0x7f) == XCB_MAP_NOTIFY;
    const xcb_window_t window = reinterpret_cast<xcb_map_notify_event_t*>(event)->window;
    std::free(event);
    if (mapped && (window_title(connection, window, net_wm_name, utf8_string) == wanted ||
                   window_title(connection, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING) == wanted)) {
      const auto elapsed = std::chrono::steady_clock::now() - start;
      std::printf("%.1f\n", std::chrono::duration<double, std::milli>(elapsed).count());
      status = 0;
      break;
    }
  }
  if (status != 0) {
    std::fprintf(stderr, "window_map_timer: no window titled \"%s\" was mapped\n", wanted.c_str());
  }
  kill(child, SIGTERM);
  waitpid(child, nullptr, 0);
  xcb_disconnect(connection);
  return status;
}
