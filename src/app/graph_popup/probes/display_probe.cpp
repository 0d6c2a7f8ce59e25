// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/probes/display_probe.hpp"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <utility>

#include "app/graph_popup/probes/wayland_display_probe.hpp"
#include "app/graph_popup/probes/x_display_probe.hpp"
#include "app/process/printable_text.hpp"

namespace potential {

namespace {

// Turns the display settings in the environment into an ordered plan, asks the planned displays
// side by side, and picks the first in plan order that answered. run() makes one Attempt per
// request and passes them to wait_for_answers, a poll loop on the calling thread that ends once
// settled_choice has a verdict or the deadline passes; settled_choice then reads the winner from
// the same attempts. A finished attempt with an empty problem counts as an answer, so a failure
// must carry text.
constexpr const char* default_wayland_display = "wayland-0";  // libwayland's, and the toolkit's

std::optional<std::string> setting(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || value[0] == '\0') {
    return std::nullopt;
  }
  // Copied, since a later change to the environment can invalidate the pointer getenv returns.
  return std::string(value);
}

std::string lowercase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) {
    return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  });
  return text;
}

// The platforms a QT_QPA_PLATFORM value names, in its order: "xcb",
// "wayland" (and "wayland-egl", the same plugin's other name), each
// perhaps with options after a colon, several with ";" between.
std::vector<DisplayKind> named_platforms(const std::string& value) {
  std::vector<DisplayKind> kinds;
  std::size_t start = 0;
  // With "xcb;wayland" (11 characters) start goes 0, 4, 12: the last entry has no ";", so end is
  // clamped to the size and end + 1 ends the loop.
  while (start <= value.size()) {
    const std::size_t end = std::min(value.find(';', start), value.size());
    const std::string entry = value.substr(start, end - start);
    const std::string name = lowercase(entry.substr(0, entry.find(':')));
    std::optional<DisplayKind> kind;
    if (name == "xcb") {
      kind = DisplayKind::x11;
    } else if (name == "wayland" || name == "wayland-egl") {
      kind = DisplayKind::wayland;
    }
    // Keeps the first mention only, so "wayland;wayland-egl" asks the display once.
    if (kind && std::find(kinds.begin(), kinds.end(), *kind) == kinds.end()) {
      kinds.push_back(*kind);
    }
    start = end + 1;
  }
  return kinds;
}

std::string quoted(const std::string& name) {
  return "\"" + printable_text(name) + "\"";
}

std::string describe(DisplayKind kind, const std::string& name) {
  return (kind == DisplayKind::x11 ? "the X display " : "the Wayland display ") + quoted(name);
}

// One display being asked, by the probe of its kind.
struct Attempt {
  // Points into the plan's requests, so the plan must stay alive and unchanged while attempts
  // exist.
  const DisplayRequest* request;
  // At most one of the two probes is set; neither is when the request came with a problem, and
  // then finished is true from the start.
  std::unique_ptr<XDisplayProbe> x;
  std::unique_ptr<WaylandDisplayProbe> wayland;
  std::string problem;
  bool finished = false;

  // Takes over the probe's verdict once there is one; to be called after each step that can end a
  // probe: construction, events() and advance().
  void collect() {
    if (x && x->finished()) {
      finished = true;
      problem = x->problem();
    } else if (wayland && wayland->finished()) {
      finished = true;
      problem = wayland->problem();
    }
  }
};

// The first display in the plan's order that answered, once that is known:
// every display before it has failed. None while one before it is pending.
std::optional<std::size_t> settled_choice(const std::vector<Attempt>& attempts, bool& settled) {
  for (std::size_t i = 0; i < attempts.size(); ++i) {
    // A pending display blocks those behind it: with failed, pending, answered, nothing is settled
    // yet, because the second is preferred to the third.
    if (!attempts[i].finished) {
      settled = false;
      return std::nullopt;
    }
    if (attempts[i].problem.empty()) {
      settled = true;
      return i;
    }
  }
  settled = true;
  return std::nullopt;
}

// "3 seconds", or "50 ms" for a deadline shorter than a second.
std::string duration_text(std::chrono::milliseconds duration) {
  if (duration.count() % 1000 == 0) {
    const long long seconds = duration.count() / 1000;
    return std::to_string(seconds) + (seconds == 1 ? " second" : " seconds");
  }
  return std::to_string(duration.count()) + " ms";
}

void wait_for_answers(std::vector<Attempt>& attempts, std::chrono::milliseconds answer_deadline) {
  // Fixed once, so that interrupted or repeated polls do not extend the wait.
  const auto deadline = std::chrono::steady_clock::now() + answer_deadline;
  for (;;) {
    bool settled = false;
    settled_choice(attempts, settled);
    if (settled) {
      return;
    }
    std::vector<pollfd> watched;
    std::vector<Attempt*> owners;
    bool failed_while_readying = false;
    for (Attempt& attempt : attempts) {
      if (attempt.finished) {
        continue;
      }
      // Asking for the events can itself end the probe, hence the collect() before its descriptor
      // is used.
      const short events = attempt.x ? attempt.x->events() : attempt.wayland->events();
      attempt.collect();
      if (attempt.finished) {
        failed_while_readying = true;
        continue;
      }
      const int descriptor = attempt.x ? attempt.x->descriptor() : attempt.wayland->descriptor();
      watched.push_back({descriptor, events, 0});
      owners.push_back(&attempt);
    }
    // The failure may have settled the choice, so the loop starts over instead of polling. The
    // Wayland probes gathered so far will be asked for events() again and must drop their readied
    // read first.
    if (failed_while_readying) {
      for (Attempt* attempt : owners) {
        if (attempt->wayland) {
          attempt->wayland->advance(0);  // lets go of the read it readied
        }
      }
      continue;
    }
    // Rounded up: 0.4 ms left polls for 1 ms, where truncation to 0 would end the wait early.
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    const int ready = left.count() > 0
                          ? ::poll(watched.data(), watched.size(), static_cast<int>(left.count()))
                          : 0;
    // An interrupted poll is not a failure: it falls through with no events and the next round
    // works out the time left anew. Other poll errors end the wait as the deadline does.
    if (left.count() <= 0 || (ready < 0 && errno != EINTR)) {
      // The owners are all the attempts still unfinished, so afterwards the choice is certain to
      // be settled: an X display that answered behind a silent Wayland one now wins.
      for (Attempt* attempt : owners) {
        if (attempt->wayland) {
          attempt->wayland->give_up();
        }
        attempt->x.reset();
        attempt->finished = true;
        attempt->problem = attempt->wayland && !attempt->wayland->problem().empty()
                               ? attempt->wayland->problem()
                               : describe(attempt->request->kind, attempt->request->name) +
                                     " did not answer within " + duration_text(answer_deadline);
      }
      return;
    }
    for (std::size_t i = 0; i < watched.size(); ++i) {
      Attempt& attempt = *owners[i];
      const short revents = ready > 0 ? watched[i].revents : 0;
      // The X probe advances only on events, but the Wayland one does so even with none, to
      // release the read that events() readied before the next round.
      if (attempt.x) {
        if (revents != 0) {
          attempt.x->advance(revents);
        }
      } else {
        attempt.wayland->advance(revents);
      }
      attempt.collect();
    }
  }
}

}  // namespace

DisplayEnvironment DisplayEnvironment::of_this_process(bool wayland_plugin) {
  return {setting("DISPLAY"), setting("WAYLAND_DISPLAY"), setting("QT_QPA_PLATFORM"),
          wayland_plugin};
}

DisplayPlan plan_displays(const DisplayEnvironment& environment) {
  DisplayPlan plan;
  std::vector<DisplayKind> order{DisplayKind::wayland, DisplayKind::x11};
  bool platform_chosen = false;
  if (environment.platform) {
    const std::vector<DisplayKind> named = named_platforms(*environment.platform);
    if (named.empty()) {
      plan.notes.push_back("ignoring QT_QPA_PLATFORM=" + quoted(*environment.platform) +
                           ": the graph window is shown on \"wayland\" or \"xcb\"");
    } else {
      order = named;
      platform_chosen = true;
    }
  }
  for (const DisplayKind kind : order) {
    if (kind == DisplayKind::wayland) {
      // Unless QT_QPA_PLATFORM names a platform, Wayland is tried only when WAYLAND_DISPLAY is
      // set; when it does, an unset name falls back to the default.
      if (!environment.wayland_display && !platform_chosen) {
        continue;
      }
      DisplayRequest request{kind, environment.wayland_display.value_or(default_wayland_display),
                             std::string()};
      // The request stays in the plan though it cannot be tried, so that run() can report the
      // reason.
      if (!environment.wayland_plugin) {
        request.problem = describe(kind, request.name) +
                          " cannot be used: the toolkit's Wayland plugin is not installed";
      }
      plan.requests.push_back(std::move(request));
    } else if (environment.x_display) {
      plan.requests.push_back({kind, *environment.x_display, std::string()});
    } else if (platform_chosen) {
      plan.requests.push_back(
          {kind, std::string(), "QT_QPA_PLATFORM asks for an X display, but DISPLAY is not set"});
    }
  }
  return plan;
}

DisplayProbe DisplayProbe::run(const DisplayEnvironment& environment,
                               std::chrono::milliseconds deadline) {
  const DisplayPlan plan = plan_displays(environment);
  DisplayProbe probe;
  probe.requested_ = !plan.requests.empty();
  if (plan.requests.empty()) {
    probe.problem_ = "no graphical display: neither DISPLAY nor WAYLAND_DISPLAY is set";
    return probe;
  }

  std::vector<Attempt> attempts;
  for (const DisplayRequest& request : plan.requests) {
    // A request with a problem starts out finished and gets no probe.
    Attempt attempt{&request, nullptr, nullptr, request.problem, !request.problem.empty()};
    if (!attempt.finished) {
      if (request.kind == DisplayKind::x11) {
        attempt.x = std::make_unique<XDisplayProbe>(request.name);
      } else {
        attempt.wayland = std::make_unique<WaylandDisplayProbe>(request.name);
      }
      attempt.collect();
    }
    attempts.push_back(std::move(attempt));
  }
  wait_for_answers(attempts, deadline);

  bool settled = false;
  const std::optional<std::size_t> chosen = settled_choice(attempts, settled);
  if (!chosen) {
    // Without a winner every attempt has finished and failed, so each has a problem to join.
    for (const Attempt& attempt : attempts) {
      probe.problem_ += (probe.problem_.empty() ? "" : "; ") + attempt.problem;
    }
    return probe;
  }
  // A setting ignored matters only where a window is shown: the text
  // graphs (QT_QPA_PLATFORM=offscreen on a headless machine, say) are what
  // it would have asked for anyway.
  probe.notes_ = plan.notes;
  Attempt& winner = attempts[*chosen];
  probe.kind_ = winner.request->kind;
  probe.described_ = describe(winner.request->kind, winner.request->name);
  // Only the attempts before the winner are known to have failed; later ones may still be pending,
  // with no problem text.
  for (std::size_t i = 0; i < *chosen; ++i) {
    probe.notes_.push_back(attempts[i].problem + "; showing the graphs on " + probe.described_);
  }
  // The X connection moves out and stays open; the other probes end with the attempts on return.
  if (winner.x) {
    probe.xft_dpi_ = winner.x->xft_dpi();
    probe.x_connection_ = std::move(winner.x);
  }
  return probe;
}

// Defaulted here rather than in the header, where XDisplayProbe is incomplete and unique_ptr could
// not delete it.
DisplayProbe::DisplayProbe(DisplayProbe&& other) noexcept = default;

DisplayProbe::~DisplayProbe() = default;

// Does nothing when a Wayland display was chosen or on a second call; the texts and the kind
// remain readable.
void DisplayProbe::close() {
  x_connection_.reset();
}

}  // namespace potential
