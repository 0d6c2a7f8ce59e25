// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace potential {

class XDisplayProbe;

// The kinds of display the window can be shown on.
enum class DisplayKind { wayland, x11 };

// What the environment says about displays.
struct DisplayEnvironment {
  std::optional<std::string> x_display;        // DISPLAY, when set and not empty
  std::optional<std::string> wayland_display;  // WAYLAND_DISPLAY, likewise
  std::optional<std::string> platform;         // QT_QPA_PLATFORM, likewise
  bool wayland_plugin = false;                 // the toolkit's Wayland plugin is installed

  static DisplayEnvironment of_this_process(bool wayland_plugin);
};

// One display to try: its kind and name, or why it cannot be tried at all.
struct DisplayRequest {
  DisplayKind kind;
  std::string name;
  std::string problem;
};

// The displays to try, best first, and what to say about the settings.
struct DisplayPlan {
  std::vector<DisplayRequest> requests;
  std::vector<std::string> notes;
};

// The rule: a native Wayland window where WAYLAND_DISPLAY names a
// compositor and the toolkit's Wayland plugin is installed; otherwise the
// X display DISPLAY names (natively, or XWayland's). QT_QPA_PLATFORM set to
// "xcb" or "wayland" (or a list of them, ";" between) chooses instead; any
// other value is ignored with a note. XDG_SESSION_TYPE plays no part, as
// it plays none in the toolkit.
DisplayPlan plan_displays(const DisplayEnvironment& environment);

// A healthy display, local or over SSH, answers within milliseconds; one
// that accepts the connection and says nothing (stopped, frozen, or behind
// a stalled forward) would otherwise keep the program waiting for ever.
inline constexpr std::chrono::milliseconds default_display_deadline(3000);

// Whether the graph window can be shown, and where: each display the plan
// names is asked, all at once and under one deadline (3 seconds), with no
// thread, so that a display that accepts the connection and never answers
// costs the wait once. Asked before the toolkit starts, because the
// toolkit aborts the process without a display and waits for ever on one
// that never answers.
//
// An X display keeps the probe's connection open until close(): some X
// servers (Xvfb among them) stall a new connection for tens of
// milliseconds right after another one closed, so the probe is closed only
// once the toolkit has its own.
class DisplayProbe {
 public:
  static DisplayProbe run(const DisplayEnvironment& environment,
                          std::chrono::milliseconds deadline = default_display_deadline);

  DisplayProbe(DisplayProbe&& other) noexcept;
  DisplayProbe& operator=(DisplayProbe&&) = delete;
  ~DisplayProbe();

  bool reachable() const { return kind_.has_value(); }
  DisplayKind kind() const { return *kind_; }
  // The chosen display as messages name it: "the X display \":0\"".
  const std::string& described() const { return described_; }
  // What is missing, when no display is reachable.
  const std::string& problem() const { return problem_; }
  // Whether a display was asked for at all, by name or by QT_QPA_PLATFORM.
  bool requested() const { return requested_; }
  // Lines to write when a display was chosen: a setting ignored, a display
  // asked for that did not answer while another one did.
  const std::vector<std::string>& notes() const { return notes_; }
  // Xft.dpi from the chosen X display's resources.
  const std::optional<std::string>& xft_dpi() const { return xft_dpi_; }
  void close();

 private:
  DisplayProbe() = default;

  std::optional<DisplayKind> kind_;
  std::string described_;
  std::string problem_;
  bool requested_ = false;
  std::vector<std::string> notes_;
  std::optional<std::string> xft_dpi_;
  std::unique_ptr<XDisplayProbe> x_connection_;
};

}  // namespace potential
