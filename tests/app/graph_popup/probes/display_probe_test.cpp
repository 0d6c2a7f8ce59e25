// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/probes/display_probe.hpp"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "app/graph_popup/probes/wayland_display_probe.hpp"

namespace potential {
namespace {

// The displays a plan tries, written as "wayland:NAME" and "x11:NAME", with
// "!" before one that cannot even be tried.
std::vector<std::string> tried(const DisplayPlan& plan) {
  std::vector<std::string> shown;
  for (const DisplayRequest& request : plan.requests) {
    // Only the conversion to std::string makes this compile, as two character pointers can't be
    // added. For X display ":0" the result is "x11::0", the second colon being part of the name. A
    // request with a problem and no name gives "!x11:".
    shown.push_back((request.problem.empty() ? "" : "!") +
                    std::string(request.kind == DisplayKind::x11 ? "x11:" : "wayland:") +
                    request.name);
  }
  return shown;
}

TEST(DisplayPlan, WaylandFirstThenXUnlessTheToolkitsPlatformIsChosen) {
  struct Case {
    // nullopt stands for a variable that is not set, which differs from one set to "": an empty
    // platform earns a note in the last row, an unset one none.
    std::optional<std::string> x;
    std::optional<std::string> wayland;
    std::optional<std::string> platform;
    bool plugin;
    std::vector<std::string> tried;
    std::size_t notes;
  };
  // A chosen platform also sets the order, so "xcb;wayland" puts X first. It rules out falling
  // back too: "xcb" with only a Wayland display gives an X request that cannot be tried.
  const Case cases[] = {
      {std::nullopt, std::nullopt, std::nullopt, true, {}, 0},
      {":0", std::nullopt, std::nullopt, true, {"x11::0"}, 0},
      {std::nullopt, "wayland-1", std::nullopt, true, {"wayland:wayland-1"}, 0},
      {":0", "wayland-1", std::nullopt, true, {"wayland:wayland-1", "x11::0"}, 0},
      // Without the toolkit's plugin, Wayland is said to be unusable.
      {":0", "wayland-1", std::nullopt, false, {"!wayland:wayland-1", "x11::0"}, 0},
      {":0", "wayland-1", "xcb", true, {"x11::0"}, 0},
      {":0", "wayland-1", "wayland", true, {"wayland:wayland-1"}, 0},
      {":0", std::nullopt, "wayland", true, {"wayland:wayland-0"}, 0},  // libwayland's default
      {":0", "wayland-1", "XCB", true, {"x11::0"}, 0},
      {":0", "wayland-1", "wayland-egl", true, {"wayland:wayland-1"}, 0},
      {":0", "wayland-1", "xcb;wayland", true, {"x11::0", "wayland:wayland-1"}, 0},
      {":0", "wayland-1", "xcb:nomitshm", true, {"x11::0"}, 0},
      {std::nullopt, "wayland-1", "xcb", true, {"!x11:"}, 0},
      // Platforms the window cannot use are ignored, with a note.
      {":0", "wayland-1", "offscreen", true, {"wayland:wayland-1", "x11::0"}, 1},
      {":0", std::nullopt, "", true, {"x11::0"}, 1},
  };
  for (const Case& c : cases) {
    const DisplayPlan plan = plan_displays({c.x, c.wayland, c.platform, c.plugin});
    EXPECT_EQ(tried(plan), c.tried)
        << c.x.value_or("-") << " " << c.wayland.value_or("-") << " " << c.platform.value_or("-");
    EXPECT_EQ(plan.notes.size(), c.notes) << c.platform.value_or("-");
  }
}

TEST(DisplayPlan, OutsideTextInNotesAndProblemsIsEscaped) {
  // The unknown platform yields the note, and the lacking plugin gives the Wayland request, first
  // in the plan, a problem that quotes its name.
  const DisplayPlan plan = plan_displays({":0", "w\x1b[2J", "\x1b]0;x\x07", false});
  // An assertion that ends the test, since the next line indexes the notes.
  ASSERT_EQ(plan.notes.size(), 1u);
  EXPECT_EQ(plan.notes[0].find('\x1b'), std::string::npos) << plan.notes[0];
  ASSERT_FALSE(plan.requests.empty());
  // The escape byte must appear as the four printable characters \x1b.
  EXPECT_NE(plan.requests[0].problem.find("\"w\\x1b[2J\""), std::string::npos)
      << plan.requests[0].problem;
}

TEST(WaylandSocket, IsInTheRuntimeDirectoryUnlessAbsolute) {
  EXPECT_EQ(wayland_socket_path("wayland-1", "/run/user/1000"), "/run/user/1000/wayland-1");
  EXPECT_EQ(wayland_socket_path("/tmp/w/sock", nullptr), "/tmp/w/sock");
  // A missing and an empty directory count alike: a relative name then has no path, rather than
  // "/wayland-0".
  EXPECT_EQ(wayland_socket_path("wayland-0", nullptr), std::nullopt);
  EXPECT_EQ(wayland_socket_path("wayland-0", ""), std::nullopt);
}

// A display that accepts the connection and then says nothing, as a
// stopped X server or a stalled forward does, is given up on at the
// deadline, and the reason names it.
TEST(DisplayProbe, ADisplayThatNeverAnswersIsGivenUpOnAtTheDeadline) {
  ::mkdir("/tmp/.X11-unix", 01777);
  // Starts between 700 and 899 by process id, so that test processes running together tend to
  // begin at different numbers: id 12345 gives 845.
  int number = 700 + ::getpid() % 200;
  std::string path;
  for (;; ++number) {
    path = "/tmp/.X11-unix/X" + std::to_string(number);
    // A leftover socket file counts as taken too, as bind fails on a path that exists.
    if (::access(path.c_str(), F_OK) != 0) {
      break;
    }
  }
  const int server = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
  ASSERT_EQ(::bind(server, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  // The kernel completes connections into this backlog without an accept, so the probe connects
  // and then waits for a reply.
  ASSERT_EQ(::listen(server, 8), 0);

  DisplayEnvironment environment;
  environment.x_display = ":" + std::to_string(number);
  const auto started = std::chrono::steady_clock::now();
  const DisplayProbe probe = DisplayProbe::run(environment, std::chrono::milliseconds(50));
  const auto took = std::chrono::steady_clock::now() - started;
  ::close(server);
  ::unlink(path.c_str());

  EXPECT_FALSE(probe.reachable());
  EXPECT_NE(probe.problem().find("did not answer within 50 ms"), std::string::npos)
      << probe.problem();
  // The lower bound shows that the probe waited its full time, and the wide upper one leaves room
  // for a busy machine.
  EXPECT_GE(took, std::chrono::milliseconds(50));
  EXPECT_LT(took, std::chrono::seconds(2));
}

}  // namespace
}  // namespace potential
