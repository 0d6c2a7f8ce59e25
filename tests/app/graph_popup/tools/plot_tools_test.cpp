// SPDX-License-Identifier: GPL-3.0-or-later
// The tools as a whole: what each input changes (so that a shell redraws
// no more than it must), the states its controls show, Esc's rules, what
// is left to the shell, and the scene it is shown as.
#include "app/graph_popup/tools/plot_tools.hpp"

#include <chrono>
#include <functional>
#include <set>
#include <string>

#include "app/graph_popup/scene/plot_look.hpp"
#include "support/hostile_data.hpp"
#include "tools_fixture.hpp"

namespace potential {
namespace {

using test_support::same_view;
using test_support::shift;
using PlotToolsTest = test_support::PlotToolsTest;

constexpr Changes nothing{};
constexpr Changes overlay_and_status{.overlay = true, .status = true};

// What each input changes, after a first look at everything: a hover over
// a sample moves only the ring (and the texts), a new view redraws the
// graph, the Box tool only its button.
TEST_F(PlotToolsTest, EachInputChangesOnlyWhatItMust) {
  EXPECT_EQ(tools.takeChanges(), (Changes{true, true, true, true}));
  EXPECT_EQ(tools.takeChanges(), nothing);

  const PixelPoint sample = person.pixelOf(3);
  struct Case {
    const char* name;
    std::function<void()> input;
    Changes changes;
  };
  const Case cases[] = {
      {"hover over sample 3",
       [&] {
         person.hover(sample + PixelPoint{2, 1});
       },
       overlay_and_status},
      {"a pixel on, the same sample",
       [&] {
         person.hover(sample + PixelPoint{3, 1});
       },
       {.status = true}},
      {"the same place again",
       [&] {
         person.hover(sample + PixelPoint{3, 1});
       },
       nothing},
      {"leave", [&] { person.leave(); }, overlay_and_status},
      {"the Box tool", [&] { person.key(Key::z); }, {.tools = true}},
      {"the grid", [&] { person.key(Key::g); }, {.graph = true, .tools = true}},
      {"a mark",
       [&] {
         person.key(Key::home);
         person.key(Key::m);
       },
       {.graph = true, .overlay = true, .status = true}},
      {"a message", [&] { tools.showMessage("Saved /tmp/g.png"); }, {.status = true}},
      {"zoom in",
       [&] { person.key(Key::plus); },
       {.graph = true, .overlay = false, .status = true, .tools = true}},
      {"a smaller window",
       [&] {
         tools.resize({500, 300, 1});
       },
       {.graph = true}},
      {"a key that is no command", [&] { person.key(Key::x); }, nothing},
  };
  for (const Case& c : cases) {
    c.input();
    EXPECT_EQ(tools.takeChanges(), c.changes) << c.name;
  }
}

// A hover over sample 3 puts the ring there, on the overlay alone; the
// graph's layer is the same as before.
TEST_F(PlotToolsTest, AHoverPutsTheRingOnTheSampleAndLeavesTheGraph) {
  const PlotScene before = tools.scene();
  EXPECT_TRUE(before.overlay.empty());
  person.hover(person.pixelOf(3) + PixelPoint{-3, 4});
  const PlotScene after = tools.scene();
  ASSERT_EQ(after.overlay.size(), 1u);
  const auto& ring = std::get<Markers>(after.overlay[0].shape);
  EXPECT_EQ(ring.shape, Markers::Shape::circle);
  EXPECT_EQ(ring.centres, (std::vector<PixelPoint>{after.frame.pixelOf(-0.5, 0.5)}));
  EXPECT_EQ(after.graph.size(), before.graph.size());
  EXPECT_TRUE(after.overlay[0].clip.has_value());  // inside the axes
}

// Moving the ring from sample 2 to sample 0 redraws the graph's picture
// where the ring was and where it is now, and nowhere else.
TEST_F(PlotToolsTest, TheOverlaysAreaCoversTheRingWhereverItIs) {
  EXPECT_FALSE(overlay_area(tools.scene()).has_value());
  person.hover(person.pixelOf(2));
  const std::optional<PixelRect> at_2 = overlay_area(tools.scene());
  person.hover(person.pixelOf(0));
  const std::optional<PixelRect> at_0 = overlay_area(tools.scene());
  ASSERT_TRUE(at_2 && at_0);
  for (const auto& [area, sample] : {std::pair{*at_2, 2}, std::pair{*at_0, 0}}) {
    const PixelPoint centre = person.pixelOf(sample);
    const double reach = (plot_look::readout_marker_size + plot_look::readout_marker_outline) / 2;
    EXPECT_TRUE(area.contains(centre + PixelPoint{reach, reach}));
    EXPECT_TRUE(area.contains(centre + PixelPoint{-reach, -reach}));
    EXPECT_LT(area.right - area.left, 2 * reach + 4);  // the ring's, not the plot's
  }
}

// A double-click, however the shell spells it (some send a second press
// before it), fits the view, and the rest of that click moves nothing.
TEST_F(PlotToolsTest, ADoubleClickFitsWhateverPressesComeWithIt) {
  const PlotView fitted = view();
  const PixelPoint at = person.centre();
  person.key(Key::plus);
  person.press(at, MouseButton::left);
  person.release(at, MouseButton::left);
  person.press(at, MouseButton::left);
  tools.pointer({PointerEvent::Kind::double_click, at, MouseButton::left,
                 test_support::held(MouseButton::left)});
  person.moveHolding(at + PixelPoint{30, 20}, MouseButton::left);
  person.release(at + PixelPoint{30, 20}, MouseButton::left);
  EXPECT_TRUE(same_view(view(), fitted));
}

// A shell that reports no pixel ratio gets one of 1, not a plot of no
// pixels.
TEST_F(PlotToolsTest, ANonsensePixelRatioIsTakenForOne) {
  for (const double ratio : {0.0, -2.0, std::nan("")}) {
    tools.resize({704, 408, ratio});
    EXPECT_EQ(tools.viewport().ratio, 1);
    EXPECT_EQ(tools.sceneRequest().width, 704);
  }
}

// What each command's control shows: checked while on, enabled while it
// can be given.
TEST_F(PlotToolsTest, TheControlsShowTheStateOfEachTool) {
  EXPECT_FALSE(tools.isAvailable(CommandId::back));
  EXPECT_FALSE(tools.isAvailable(CommandId::forward));
  person.key(Key::plus);
  EXPECT_TRUE(tools.isAvailable(CommandId::back));
  EXPECT_FALSE(tools.isAvailable(CommandId::forward));
  person.key(Key::backspace);
  EXPECT_FALSE(tools.isAvailable(CommandId::back));
  EXPECT_TRUE(tools.isAvailable(CommandId::forward));

  struct Toggle {
    CommandId command;
    bool at_start;
  };
  for (const Toggle toggle : {Toggle{CommandId::box, false}, Toggle{CommandId::log_x, false},
                              Toggle{CommandId::log_y, false}, Toggle{CommandId::grid, true}}) {
    const std::string_view text = command_entry(toggle.command).text;
    EXPECT_EQ(tools.isOn(toggle.command), toggle.at_start) << text;
    EXPECT_EQ(tools.run(toggle.command), ShellRequest::none);  // a click on its button
    EXPECT_EQ(tools.isOn(toggle.command), !toggle.at_start) << text;
    tools.run(toggle.command);
    EXPECT_EQ(tools.isOn(toggle.command), toggle.at_start) << text;
  }
  for (const CommandEntry& command : command_table()) {
    if (command.state != CommandState::available_or_not) {
      EXPECT_TRUE(tools.isAvailable(command.id)) << command.text;
    }
    if (command.state != CommandState::on_or_off) {
      EXPECT_FALSE(tools.isOn(command.id)) << command.text;
    }
  }
}

TEST_F(PlotToolsTest, GTogglesTheGrid) {
  const auto grid_lines = [this] {
    int lines = 0;
    for (const ScenePrimitive& primitive : tools.scene().graph) {
      const auto* line = std::get_if<Polyline>(&primitive.shape);
      lines += line != nullptr && line->stroke.colour == plot_look::grid_colour;
    }
    return lines;
  };
  EXPECT_TRUE(tools.gridShown());
  EXPECT_GT(grid_lines(), 4);
  person.key(Key::g);
  EXPECT_FALSE(tools.gridShown());
  EXPECT_EQ(grid_lines(), 0);
  EXPECT_FALSE(tools.imageRequest(1).grid);  // images as the window shows it
  person.key(Key::g);
  EXPECT_GT(grid_lines(), 4);
}

// The shell's own commands come back to it; the tools do nothing else with
// them.
TEST_F(PlotToolsTest, TheShellsOwnCommandsComeBackToIt) {
  struct Case {
    KeyChord chord;
    ShellRequest request;
  };
  const Case cases[] = {
      {{Key::c, test_support::ctrl}, ShellRequest::copy_points},
      {{Key::c, {.shift = true, .ctrl = true}}, ShellRequest::copy_image},
      {{Key::s, test_support::ctrl}, ShellRequest::save},
      {{Key::f1}, ShellRequest::show_help},
      {{Key::question, shift}, ShellRequest::show_help},
      {{Key::return_key}, ShellRequest::none},
      {{Key::enter}, ShellRequest::none},
      {{Key::space}, ShellRequest::none},
  };
  const PlotView before = view();
  for (const Case& c : cases) {
    EXPECT_EQ(tools.key(c.chord), c.request);
  }
  EXPECT_EQ(view(), before);
  EXPECT_FALSE(tools.history().canGoBack());
}

// Esc first lets go of whatever is armed or under way, and closes the
// window only when nothing is: graph 1 is never lost to an Esc meant for
// the box tool, a drag or the help. The Close button is the same command.
TEST_F(PlotToolsTest, EscapeLetsGoOfWhatIsUnderWayBeforeItCloses) {
  const PixelPoint centre = person.centre();
  struct State {
    const char* name;
    std::function<void()> enter;
    std::function<bool()> held;  // whether it is still armed or under way
    ShellRequest first_escape;
  };
  const State states[] = {
      {"nothing", [] {}, [] { return false; }, ShellRequest::close_window},
      {"the box tool armed", [&] { person.key(Key::z); }, [&] { return tools.boxArmed(); },
       ShellRequest::none},
      {"a box being drawn",
       [&] {
         person.press(centre, MouseButton::right);
         person.moveHolding(centre + PixelPoint{60, 40}, MouseButton::right);
       },
       [&] { return tools.boxDrawing(); }, ShellRequest::none},
      {"the view being dragged",
       [&] {
         person.press(centre, MouseButton::left);
         person.moveHolding(centre + PixelPoint{60, 40}, MouseButton::left);
       },
       [&] { return tools.dragging() || !same_view(view(), tools.history().current()); },
       ShellRequest::none},
      {"the help open", [&] { tools.setHelpOpen(person.key(Key::f1) == ShellRequest::show_help); },
       [] { return false; }, ShellRequest::close_help},
      {"the box tool armed and the help open",
       [&] {
         person.key(Key::z);
         tools.setHelpOpen(true);
       },
       [&] { return tools.boxArmed(); }, ShellRequest::close_help},
  };
  for (const State& state : states) {
    for (const bool by_button : {false, true}) {
      SCOPED_TRACE(std::string(state.name) + (by_button ? ", Close clicked" : ", Esc"));
      person.key(Key::r);
      const PlotView before = view();
      state.enter();
      ASSERT_EQ(state.held() || state.first_escape == ShellRequest::close_help,
                state.first_escape != ShellRequest::close_window);
      const ShellRequest request =
          by_button ? tools.run(CommandId::close) : person.key(Key::escape);
      EXPECT_EQ(request, state.first_escape);
      if (request == ShellRequest::close_window) {
        continue;
      }
      if (request == ShellRequest::close_help) {
        tools.setHelpOpen(false);
      }
      EXPECT_FALSE(state.held());
      // What a drag had done is undone, and the rest of it moves nothing.
      person.moveHolding(centre + PixelPoint{120, 80}, MouseButton::left);
      person.release(centre + PixelPoint{120, 80}, MouseButton::left);
      person.release(centre + PixelPoint{120, 80}, MouseButton::right);
      EXPECT_TRUE(same_view(view(), before));
      EXPECT_FALSE(tools.sceneRequest().zoom_box.has_value());
      EXPECT_EQ(person.key(Key::escape), ShellRequest::close_window)
          << "a second Esc closes the window";
    }
  }
  // After a drag let go of, the next drag pans again.
  const PlotView before = view();
  person.drag(centre, centre + PixelPoint{50, 0}, MouseButton::left);
  EXPECT_FALSE(same_view(view(), before));
  EXPECT_FALSE(tools.letGo());
}

// The scene is the shell's plot area at its device size and ratio, titled
// with the graph's title; a resize lays it out again.
TEST_F(PlotToolsTest, TheSceneFillsThePlotAreaAtItsDeviceSize) {
  const SceneRequest request = tools.sceneRequest();
  EXPECT_EQ(request.title, "V tegen x");
  EXPECT_EQ(request.width, 704);
  EXPECT_EQ(request.height, 408);
  EXPECT_EQ(request.scale, 1);
  tools.resize({720.5, 400, 1.5});
  const PlotScene scene = tools.scene();
  EXPECT_EQ(scene.width, 1081);
  EXPECT_EQ(scene.height, 600);
  EXPECT_EQ(scene.scale, 1.5);
  EXPECT_EQ(scene.frame.axes.left, tools.frame().axes.left);
  const Text* title = nullptr;
  for (const ScenePrimitive& primitive : scene.graph) {
    if (const auto* text = std::get_if<Text>(&primitive.shape);
        text && text->style == FontStyle::bold) {
      title = text;
    }
  }
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->text, "V tegen x");
  EXPECT_EQ(title->at.x, 1081 / 2.0);
  EXPECT_LT(title->at.y, scene.frame.axes.top);
}

bool all_distinct(const std::vector<std::string>& labels) {
  return std::set<std::string>(labels.begin(), labels.end()).size() == labels.size();
}

// Each hostile data set is laid out at once, on axes that hold its finite
// points (within the ±1e250 that the plot can draw) and carry labels that
// read differently from each other, through the keys a person presses.
TEST(PlotToolsData, HostileDataGivesReadableAxesInBoundedTime) {
  for (const test_support::HostileData& set : test_support::hostile_data_sets()) {
    SCOPED_TRACE(set.name);
    const auto started = std::chrono::steady_clock::now();
    PlotTools tools({"V tegen x", set.x, set.y}, test_support::plot_area);
    test_support::Gestures person(tools);
    person.hover(person.centre());
    person.key(Key::right);
    person.key(Key::l);
    person.wheel(person.centre(), 3);
    person.drag(person.centre(), person.centre() + PixelPoint{40, 30}, MouseButton::left);
    person.key(Key::l);
    tools.scene();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));

    const PlotFrame& frame = tools.frame();
    for (const Axis& axis : {tools.view().x, tools.view().y}) {
      EXPECT_TRUE(std::isfinite(axis.lower) && std::isfinite(axis.upper));
      EXPECT_LT(axis.lower, axis.upper);
    }
    for (const AxisTicks* ticks : {&frame.x_ticks, &frame.y_ticks}) {
      EXPECT_FALSE(ticks->labels.empty());
      EXPECT_TRUE(all_distinct(ticks->labels));
    }
    person.key(Key::r);
    for (std::size_t i = 0; i < set.x.size(); ++i) {
      const double x = set.x[i];
      const double y = set.y[i];
      if (std::isfinite(x) && std::isfinite(y) && std::fabs(x) < 1e249 && std::fabs(y) < 1e249) {
        ASSERT_TRUE(contains(tools.view().x, x)) << "point " << i;
        ASSERT_TRUE(contains(tools.view().y, y)) << "point " << i;
      }
    }
  }
}

}  // namespace
}  // namespace potential
