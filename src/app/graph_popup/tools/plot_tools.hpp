// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/graph_popup/plotting/graph_data.hpp"
#include "app/graph_popup/plotting/plot_samples.hpp"
#include "app/graph_popup/plotting/plot_view.hpp"
#include "app/graph_popup/plotting/view_history.hpp"
#include "app/graph_popup/scene/plot_frame.hpp"
#include "app/graph_popup/scene/plot_scene.hpp"
#include "app/graph_popup/tools/commands.hpp"
#include "app/graph_popup/tools/input_events.hpp"
#include "app/graph_popup/tools/message_line.hpp"
#include "app/graph_popup/tools/sample_marks.hpp"
#include "app/graph_popup/tools/sample_readout.hpp"
#include "app/graph_popup/tools/view_navigation.hpp"
#include "app/graph_popup/tools/zoom_box.hpp"

namespace potential {

// What a command leaves to the shell, which owns the clipboard, the save
// dialog, the help window and the window itself.
enum class ShellRequest {
  none,
  copy_points,
  copy_image,
  save,
  show_help,   // open the help, or raise it where it is open
  close_help,  // Esc with the help open: close it, and keep the window
  close_window,
};

// What changed since the shell last asked, so that it redraws no more than
// it must: a hover moves the readout's ring, which is the overlay alone.
struct Changes {
  // The graph's picture: lay the scene out and draw it again, and the
  // overlay over it (whether or not `overlay` says so: the ring moves with
  // the view).
  bool graph = false;
  // What is drawn over the graph's kept picture (the ring, the zoom box):
  // draw that picture again where the overlay was and where it is now
  // (overlay_area of the scenes before and after), and the overlay over it.
  bool overlay = false;
  bool status = false;  // the readout's, the pointer's or the message line's text
  bool tools = false;   // whether a command is on, or available

  bool any() const { return graph || overlay || status || tools; }
  bool operator==(const Changes&) const = default;
};

// The graph window's tools, with no toolkit: the view and its history, the
// zoom box, the readout and its sample cursor, the marks, the grid and the
// message line, worked by the person's input as the shell hands it over,
// and shown as a scene and three lines of text. A shell (Qt, Win32) turns
// its events into the input types, draws the scene, shows the texts and
// the states of its controls, and does what comes back as a ShellRequest.
// It views the graph's arrays, which outlive it.
class PlotTools {
 public:
  PlotTools(const GraphData& graph, Viewport viewport);
  PlotTools(const PlotTools&) = delete;
  PlotTools& operator=(const PlotTools&) = delete;

  // The pointer over the plot: moves read out, a left drag pans, a
  // right-drag, Ctrl + left drag or a left drag with the Box tool draws a
  // zoom box, the wheel zooms, a double-click fits.
  void pointer(const PointerEvent& event);
  // The command the chord gives, if any (Return and Space give none: they
  // are the focused button's, and never close the window).
  ShellRequest key(KeyChord chord);
  ShellRequest run(CommandId command);
  void resize(Viewport viewport);
  // Lets go of whatever is armed or under way: a drag of the view (which
  // goes back to where it began, the rest of the drag moving nothing), a
  // box being drawn, the Box tool. False when nothing was.
  bool letGo();
  // The shell's help window opened or closed: while it is open, Esc closes
  // it rather than the window.
  void setHelpOpen(bool open) { help_open_ = open; }
  // What one of the shell's own commands did, for the message line.
  void showMessage(std::string message);

  const GraphData& graph() const { return graph_; }
  const Viewport& viewport() const { return viewport_; }
  const PlotView& view() const { return navigation_.view(); }
  const ViewHistory& history() const { return navigation_.history(); }
  const PlotSamples& samples() const { return samples_; }
  // Where the plot stands in the shell's picture, in device pixels.
  const PlotFrame& frame() const { return frame_; }

  // For a command whose control shows it: whether it is on, whether it can
  // be given now.
  bool isOn(CommandId command) const;
  bool isAvailable(CommandId command) const;

  int readoutSample() const { return readout_.sample(); }
  const MarkedSamples& marks() const { return marks_.samples(); }
  bool gridShown() const { return grid_; }
  bool boxArmed() const { return box_.armed(); }
  bool boxDrawing() const { return box_.drawing(); }
  bool dragging() const { return navigation_.dragging(); }

  // The status lines: the sample read out (or where the controls are), the
  // pointer's coordinates while it is inside the axes, and the message line.
  std::string readoutText() const;
  std::string pointerText() const;
  std::string messageText() const;

  // The plot as the shell shows it now, at its device size and pixel ratio,
  // with the overlay.
  SceneRequest sceneRequest() const;
  PlotScene scene() const;
  // The graph alone (no overlay, the marks in it) at `scale` times the
  // logical size: what images and files carry.
  SceneRequest imageRequest(double scale) const;
  PlotScene imageScene(double scale) const;

  // What changed since the last call (everything, at the first).
  Changes takeChanges();

 private:
  // What the press under way does until its button is let go.
  enum class Gesture { none, pan, box };
  // What the shell was last told of.
  struct Shown {
    PlotView view;
    Viewport viewport;
    bool grid;
    MarkedSamples marks;
    int readout;
    std::optional<PixelRect> box;
    std::string readout_text;
    std::string pointer_text;
    std::string message_text;
    std::vector<bool> states;
  };

  void press(const PointerEvent& event);
  void move(const PointerEvent& event);
  void release(const PointerEvent& event);
  void doubleClick(const PointerEvent& event);
  void wheel(const PointerEvent& event);
  void endGesture();
  ShellRequest command(CommandId command);
  ShellRequest closeUnlessBusy();
  void stepCursor(std::optional<int> moved_to);
  void pinMark();
  // After every input: the samples on the view's scales, the frame for the
  // view and size, and the readout for both.
  void refresh();
  PlotFrame frameOf(const PlotView& view) const;
  PixelPoint onDevice(PixelPoint logical) const;
  AxisChoice axesAt(PixelPoint device) const;
  Shown shown() const;

  GraphData graph_;
  Viewport viewport_;
  PlotSamples samples_;
  ViewNavigation navigation_;
  ZoomBox box_;
  SampleReadout readout_;
  SampleMarks marks_;
  MessageLine message_;
  bool grid_ = true;
  bool help_open_ = false;
  Gesture gesture_ = Gesture::none;
  MouseButton gesture_button_ = MouseButton::none;
  PlotFrame frame_;
  std::optional<Shown> shown_;
};

// The device pixels a scene's overlay may touch, for a shell that moves it
// over its kept picture of the graph; nothing when it has none.
std::optional<PixelRect> overlay_area(const PlotScene& scene);

}  // namespace potential
