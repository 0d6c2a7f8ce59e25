// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/tools/plot_tools.hpp"

#include <algorithm>
#include <cmath>

#include "app/graph_popup/tools/tool_look.hpp"

namespace potential {

namespace {

// Turns pointer events, key chords and commands into changes of the view, the zoom box, the sample
// cursor, the marks and the grid, and gives back scenes, texts and requests. Input acts first and
// refresh runs after it, so that the samples' scales, the frame and the readout agree before they
// are read. Positions arrive in logical pixels: the zoom box and the readout take them so, while
// navigation and the frame work in device pixels, which are logical ones times the viewport's
// ratio. takeChanges compares a snapshot of what is shown with the one before.
Scale toggled(Scale scale) {
  return scale == Scale::log ? Scale::linear : Scale::log;
}

int pixels_across(double logical, double scale) {
  // Rounds to the nearest device pixel: 333 logical pixels at 1.5 are 499.5 and give 500. The
  // result is at least 1, even for a logical size of zero.
  return std::max(1, static_cast<int>(std::lround(logical * scale)));
}

// A shell's ratio as the tools use it: a screen that reports none (or
// nonsense) is taken for one of 96 dots an inch.
Viewport usable(Viewport viewport) {
  // Written as a negation so that NaN, which compares false with everything, is caught along with
  // zero and negatives; isfinite catches infinity.
  if (!(viewport.ratio > 0) || !std::isfinite(viewport.ratio)) {
    viewport.ratio = 1;
  }
  return viewport;
}

PixelRect united(const PixelRect& a, const PixelRect& b) {
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}

// Two absent boxes are the same, and one absent and one present differ, so a box that appears or
// goes counts as a change of the overlay.
bool same_box(const std::optional<PixelRect>& a, const std::optional<PixelRect>& b) {
  if (!a || !b) {
    return a.has_value() == b.has_value();
  }
  return a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}

}  // namespace

// Members are set up in the order the class declares them: graph_ and viewport_ stand before
// navigation_, whose callback reads both through frameOf, and samples_ before the members that
// refer to it. The callback holds this object's address, so the object must stay where it is. It
// reads viewport_ afresh at each call, so a resize reaches it.
PlotTools::PlotTools(const GraphData& graph, Viewport viewport)
    : graph_(graph),
      viewport_(usable(viewport)),
      samples_(graph),
      navigation_(samples_, [this](const PlotView& view) { return frameOf(view); }),
      readout_(samples_),
      marks_(samples_) {
  // A window draws its curve again and again: what makes a replot of many
  // samples quick is worth its pass here.
  samples_.makeBlocks();
  // Lays out the first frame, so that axesAt and the readout have real axes to test before any
  // input comes.
  refresh();
}

PlotFrame PlotTools::frameOf(const PlotView& view) const {
  return plot_frame(view, !graph_.title.empty(), pixels_across(viewport_.width, viewport_.ratio),
                    pixels_across(viewport_.height, viewport_.ratio), viewport_.ratio);
}

PixelPoint PlotTools::onDevice(PixelPoint logical) const {
  return {logical.x * viewport_.ratio, logical.y * viewport_.ratio};
}

// Inside the axes both axes; on an axis's own strip outside them (below
// the axes for x, left of them for y) that axis alone; elsewhere (the
// title, the margins, the corner between the strips) none.
AxisChoice PlotTools::axesAt(PixelPoint device) const {
  const PixelRect& axes = frame_.axes;
  if (axes.contains(device)) {
    return {true, true};
  }
  // With axes from 60 to 600 across and 20 to 400 down, (300, 420) is along x and below, so x
  // alone; (30, 420) is along neither, so none.
  const bool along_x = device.x >= axes.left && device.x <= axes.right;
  const bool along_y = device.y >= axes.top && device.y <= axes.bottom;
  return {along_x && device.y > axes.bottom, along_y && device.x < axes.left};
}

// The order matters: the samples take the view's scales first, then the frame is brought up to
// date, and the readout, which searches the samples by the frame's axes, comes last.
void PlotTools::refresh() {
  const PlotView& view = navigation_.view();
  samples_.setScales(view.x.scale, view.y.scale);
  // A plain hover changes none of these and keeps the frame. Whatever else frameOf comes to depend
  // on must be compared here too, or an old frame would stay in use.
  if (frame_.view != view || frame_.width != pixels_across(viewport_.width, viewport_.ratio) ||
      frame_.height != pixels_across(viewport_.height, viewport_.ratio) ||
      frame_.scale != viewport_.ratio) {
    frame_ = frameOf(view);
  }
  // Runs even when the frame is kept, since the pointer or the cursor may have moved.
  readout_.refresh(frame_, viewport_.ratio);
}

void PlotTools::pointer(const PointerEvent& event) {
  switch (event.kind) {
    case PointerEvent::Kind::move:
      move(event);
      break;
    case PointerEvent::Kind::press:
      press(event);
      break;
    case PointerEvent::Kind::release:
      release(event);
      break;
    case PointerEvent::Kind::double_click:
      doubleClick(event);
      break;
    case PointerEvent::Kind::wheel:
      wheel(event);
      break;
    case PointerEvent::Kind::leave:
      readout_.pointerLeft();
      break;
  }
  refresh();
}

void PlotTools::press(const PointerEvent& event) {
  message_.beginAction();
  navigation_.setButtonsHeld(true);
  if (gesture_ != Gesture::none) {
    return;  // another button, while the first one's gesture goes on
  }
  // A right press draws a box whether or not the tool is armed; a left one needs the tool or Ctrl,
  // and otherwise pans.
  const bool box_press =
      event.button == MouseButton::right ||
      (event.button == MouseButton::left && (box_.armed() || event.modifiers.ctrl));
  if (box_press) {
    box_.begin(event.at);
    gesture_ = Gesture::box;
  } else if (event.button == MouseButton::left) {
    const PixelPoint at = onDevice(event.at);
    const AxisChoice axes = axesAt(at);
    // A left press on the title or a margin starts no gesture, so the moves that follow only read
    // out.
    if (!axes.any()) {
      return;
    }
    navigation_.beginDrag(at, axes);
    gesture_ = Gesture::pan;
  } else {
    return;
  }
  gesture_button_ = event.button;
}

void PlotTools::move(const PointerEvent& event) {
  readout_.pointerAt(event.at);
  // Tested before the drag or box is moved on; otherwise a release that was missed would leave the
  // view following a pointer with no button down.
  if (gesture_ != Gesture::none && !event.buttons.holds(gesture_button_)) {
    // The shell saw no release (the button was let go elsewhere): the
    // gesture ends where it is, and a box is dropped rather than chosen.
    box_.cancel();
    endGesture();
  }
  if (gesture_ == Gesture::pan) {
    navigation_.dragTo(onDevice(event.at));
  } else if (gesture_ == Gesture::box) {
    box_.extend(event.at);
  }
  navigation_.setButtonsHeld(event.buttons.any());
}

void PlotTools::release(const PointerEvent& event) {
  // Only the button that began the gesture ends it. If right is pressed and let go during a left
  // drag, the pan goes on, and the buttons are still reported as held.
  if (gesture_ != Gesture::none && event.button == gesture_button_) {
    if (gesture_ == Gesture::box) {
      // When finish gives no box, the view is left alone and the tool stays armed for another try.
      if (const std::optional<PixelRect> box = box_.finish(event.at)) {
        navigation_.zoomToBox({box->left * viewport_.ratio, box->top * viewport_.ratio,
                               box->right * viewport_.ratio, box->bottom * viewport_.ratio});
        // The Box tool arms one box.
        box_.setArmed(false);
      }
    }
    endGesture();
  }
  // The end of a drag, or of a box: the view settles once no button is held.
  navigation_.setButtonsHeld(event.buttons.any());
}

void PlotTools::doubleClick(const PointerEvent& event) {
  message_.beginAction();
  if (gesture_ == Gesture::pan) {
    endGesture();  // begun by the double-click's own press, where a shell sends one
  }
  navigation_.fit();
  navigation_.setButtonsHeld(event.buttons.any());
  navigation_.settle();
}

void PlotTools::wheel(const PointerEvent& event) {
  message_.beginAction();
  const PixelPoint at = onDevice(event.at);
  // The axes under the pointer go with the turn: over the strip below the plot that is x alone.
  navigation_.wheel(event.notches, at, axesAt(at));
  navigation_.settle();
}

// Shared by pans and boxes, and it leaves box_ alone: a caller ending a box must finish or cancel
// it first.
void PlotTools::endGesture() {
  navigation_.endDrag();
  gesture_ = Gesture::none;
  gesture_button_ = MouseButton::none;
}

// A chord with no command returns before run, so it leaves the last message standing.
ShellRequest PlotTools::key(KeyChord chord) {
  const std::optional<CommandId> command = command_for(chord);
  return command ? run(*command) : ShellRequest::none;
}

// The message is cleared before the command, so that one the command itself shows, as pinMark
// does, survives. refresh comes last, to take in the new view and cursor.
ShellRequest PlotTools::run(CommandId command) {
  message_.beginAction();
  const ShellRequest request = this->command(command);
  navigation_.settle();
  refresh();
  return request;
}

ShellRequest PlotTools::command(CommandId command) {
  const PlotView& view = navigation_.view();
  const double zoom = tool_look::key_zoom_factor;
  const double step = tool_look::key_pan_fraction;
  switch (command) {
    case CommandId::back:
      navigation_.back();
      break;
    case CommandId::forward:
      navigation_.forward();
      break;
    case CommandId::fit:
      navigation_.fit();
      break;
    case CommandId::box:
      box_.setArmed(!box_.armed());
      break;
    case CommandId::log_x:
      navigation_.setXScale(toggled(view.x.scale));
      break;
    case CommandId::log_y:
      navigation_.setYScale(toggled(view.y.scale));
      break;
    case CommandId::grid:
      grid_ = !grid_;
      break;
    case CommandId::copy_image:
      return ShellRequest::copy_image;
    case CommandId::help:
      return ShellRequest::show_help;
    case CommandId::copy_points:
      return ShellRequest::copy_points;
    case CommandId::save:
      return ShellRequest::save;
    case CommandId::close:
      return closeUnlessBusy();
    case CommandId::zoom_in:
      navigation_.zoomAboutCentre(zoom);
      break;
    case CommandId::zoom_out:
      // The reciprocal makes one step out undo the factor of one step in.
      navigation_.zoomAboutCentre(1 / zoom);
      break;
    case CommandId::pan_left:
      navigation_.pan(-step, 0);
      break;
    case CommandId::pan_right:
      navigation_.pan(step, 0);
      break;
    case CommandId::pan_up:
      navigation_.pan(0, step);
      break;
    case CommandId::pan_down:
      navigation_.pan(0, -step);
      break;
    case CommandId::previous_sample:
      // The inner call moves the readout's cursor; the outer one, this class's own, then moves the
      // view to it.
      stepCursor(readout_.stepCursor(-1));
      break;
    case CommandId::next_sample:
      stepCursor(readout_.stepCursor(1));
      break;
    case CommandId::first_sample:
      stepCursor(readout_.cursorToEnd(false));
      break;
    case CommandId::last_sample:
      stepCursor(readout_.cursorToEnd(true));
      break;
    case CommandId::mark:
      pinMark();
      break;
    case CommandId::clear_marks:
      marks_.clear();
      break;
  }
  return ShellRequest::none;
}

// The view follows the cursor to a sample outside it.
void PlotTools::stepCursor(std::optional<int> moved_to) {
  if (moved_to) {
    const auto i = static_cast<std::size_t>(*moved_to);
    navigation_.bringIntoView(samples_.x()[i], samples_.y()[i]);
  }
}

void PlotTools::pinMark() {
  // This is the sample found by the last refresh, the one the readout is showing, so the mark
  // lands on what the person sees.
  if (readout_.sample() < 0) {
    message_.show(
        "No sample to mark: point at one, or step to it with Left and Right, then press M.");
    return;
  }
  marks_.toggle(readout_.sample());
}

bool PlotTools::letGo() {
  bool held = box_.cancel();
  // cancelDrag stands first in the expression because || would skip it if held were already true.
  held = navigation_.cancelDrag() || held;
  if (held) {
    // Without this the gesture would go on at the next move, as its button may still be down.
    endGesture();
  }
  if (box_.armed()) {
    box_.setArmed(false);
    held = true;
  }
  refresh();
  return held;
}

// Esc closes the window only when nothing is armed or under way: a graph
// is never lost to an Esc meant for the box tool, a drag or the help.
ShellRequest PlotTools::closeUnlessBusy() {
  // Done before the help is looked at, so one Esc with both the Box tool armed and the help open
  // disarms the tool and asks for the help to close.
  const bool held = letGo();
  if (help_open_) {
    return ShellRequest::close_help;
  }
  return held ? ShellRequest::none : ShellRequest::close_window;
}

void PlotTools::resize(Viewport viewport) {
  viewport_ = usable(viewport);
  refresh();
}

void PlotTools::showMessage(std::string message) {
  // Needs no refresh: the text is no part of the view, and takeChanges finds it through
  // messageText.
  message_.show(std::move(message));
}

bool PlotTools::isOn(CommandId command) const {
  switch (command) {
    case CommandId::box:
      return box_.armed();
    case CommandId::log_x:
      return view().x.scale == Scale::log;
    case CommandId::log_y:
      return view().y.scale == Scale::log;
    case CommandId::grid:
      return grid_;
    default:
      return false;
  }
}

bool PlotTools::isAvailable(CommandId command) const {
  switch (command) {
    case CommandId::back:
      return history().canGoBack();
    case CommandId::forward:
      return history().canGoForward();
    default:
      return true;
  }
}

std::string PlotTools::readoutText() const {
  return readout_.sample() >= 0 ? readout_.sampleText() : controls_hint();
}

std::string PlotTools::pointerText() const {
  return readout_.pointerText(frame_, viewport_.ratio);
}

std::string PlotTools::messageText() const {
  const bool log_scale = view().x.scale == Scale::log || view().y.scale == Scale::log;
  return message_.text(marks_.differenceText(), log_scale ? left_out_text(samples_.leftOut()) : "");
}

SceneRequest PlotTools::sceneRequest() const {
  // Starts from the request for an image and adds what only the window shows, the ring and the
  // zoom box, so the two cannot differ in the graph itself.
  SceneRequest request = imageRequest(viewport_.ratio);
  request.readout = readout_.sample();
  if (const std::optional<PixelRect> box = box_.rect()) {
    request.zoom_box = PixelRect{box->left * viewport_.ratio, box->top * viewport_.ratio,
                                 box->right * viewport_.ratio, box->bottom * viewport_.ratio};
  }
  return request;
}

PlotScene PlotTools::scene() const {
  return plot_scene(samples_, sceneRequest());
}

// The scale takes the place of the screen's ratio: a viewport of 640 by 480 at 2 gives 1280 by 960
// on whatever screen.
SceneRequest PlotTools::imageRequest(double scale) const {
  return {.title = graph_.title,
          .view = view(),
          .width = pixels_across(viewport_.width, scale),
          .height = pixels_across(viewport_.height, scale),
          .scale = scale,
          .grid = grid_,
          .marks = marks_.samples(),
          .readout = -1,
          .zoom_box = std::nullopt};
}

PlotScene PlotTools::imageScene(double scale) const {
  return plot_scene(samples_, imageRequest(scale));
}

// The values stand in the order Shown declares its fields. The states are two for each command, on
// then available, in the table's order, so two snapshots can be compared place by place.
PlotTools::Shown PlotTools::shown() const {
  Shown now{view(),      viewport_,     grid_,         marks_.samples(), readout_.sample(),
            box_.rect(), readoutText(), pointerText(), messageText(),    {}};
  for (const CommandEntry& command : command_table()) {
    now.states.push_back(isOn(command.id));
    now.states.push_back(isAvailable(command.id));
  }
  return now;
}

Changes PlotTools::takeChanges() {
  Shown now = shown();
  Changes changes{true, true, true, true};
  // With no earlier snapshot, as at the first call, all four flags stay true.
  if (shown_) {
    const Shown& was = *shown_;
    changes.graph = now.view != was.view || now.viewport != was.viewport || now.grid != was.grid ||
                    now.marks != was.marks;
    changes.overlay = now.readout != was.readout || !same_box(now.box, was.box);
    changes.status = now.readout_text != was.readout_text || now.pointer_text != was.pointer_text ||
                     now.message_text != was.message_text;
    changes.tools = now.states != was.states;
  }
  // Replaced only after the comparison, since `was` refers to the old snapshot in place.
  shown_ = std::move(now);
  return changes;
}

std::optional<PixelRect> overlay_area(const PlotScene& scene) {
  std::optional<PixelRect> area;
  for (const ScenePrimitive& primitive : scene.overlay) {
    const PixelRect bounds = primitive_bounds(primitive);
    // The first primitive's bounds start the area; starting from a zero rectangle would stretch it
    // to the picture's corner.
    area = area ? united(*area, bounds) : bounds;
  }
  return area;
}

}  // namespace potential
