// SPDX-License-Identifier: GPL-3.0-or-later
// The plot laid out as primitives: the curve through the samples in array
// order, marked while there are few enough, with what a log scale cannot
// show left out; the title above the plot; the grid at the major ticks;
// the window's decorations on their own layer; and views beyond what the
// plot can draw shown as the nearest it can.
#include "app/graph_popup/scene/plot_scene.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "app/graph_popup/plotting/curve_look.hpp"
#include "app/graph_popup/scene/plot_look.hpp"
#include "app/grid.hpp"

namespace potential {
namespace {

namespace look = plot_look;

// Not sorted by x, and with a point that doubles back; the last value is
// zero, which no log value axis shows, and one x is negative.
const std::vector<double> unsorted_x = {0.3, 0.1, 0.2, -0.5, 0.1, 0.4};
const std::vector<double> unsorted_y = {1.0, 4.0, 2.0, 0.5, 3.0, 0.0};

SceneRequest request_for(const PlotSamples& samples, Scale x_scale = Scale::linear,
                         Scale y_scale = Scale::linear, double scale = 1) {
  return {.title = "V tegen x",
          .view = samples.fittedView(x_scale, y_scale),
          .width = static_cast<int>(704 * scale),
          .height = static_cast<int>(408 * scale),
          .scale = scale};
}

template <typename Shape>
std::vector<const Shape*> shapes_in(const std::vector<ScenePrimitive>& layer) {
  std::vector<const Shape*> found;
  for (const ScenePrimitive& primitive : layer) {
    if (const auto* shape = std::get_if<Shape>(&primitive.shape)) {
      found.push_back(shape);
    }
  }
  return found;
}

const Polyline* curve_of(const PlotScene& scene) {
  for (const Polyline* line : shapes_in<Polyline>(scene.graph)) {
    if (line->stroke.colour == look::curve_colour) {
      return line;
    }
  }
  return nullptr;
}

const Markers* sample_markers_of(const PlotScene& scene) {
  for (const Markers* markers : shapes_in<Markers>(scene.graph)) {
    if (markers->shape == Markers::Shape::circle) {
      return markers;
    }
  }
  return nullptr;
}

bool same_point(PixelPoint a, PixelPoint b) {
  return std::fabs(a.x - b.x) < 1e-9 && std::fabs(a.y - b.y) < 1e-9;
}

// The line goes through the samples as the arrays give them, not sorted by
// x; each sample is marked with a white circle ringed in the curve's
// colour; widths and sizes are the look's times the scale.
TEST(PlotScene, TheCurveJoinsTheSamplesInArrayOrderAndMarksEach) {
  PlotSamples samples({"V tegen x", unsorted_x, unsorted_y});
  for (const double scale : {1.0, 2.0}) {
    SCOPED_TRACE(scale);
    const PlotScene scene =
        plot_scene(samples, request_for(samples, Scale::linear, Scale::linear, scale));
    const Polyline* line = curve_of(scene);
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->points.size(), unsorted_x.size());
    for (std::size_t i = 0; i < unsorted_x.size(); ++i) {
      EXPECT_TRUE(same_point(line->points[i], scene.frame.pixelOf(unsorted_x[i], unsorted_y[i])))
          << "point " << i;
    }
    EXPECT_EQ(line->stroke.width, look::curve_width * scale);
    const Markers* markers = sample_markers_of(scene);
    ASSERT_NE(markers, nullptr);
    ASSERT_EQ(markers->centres.size(), unsorted_x.size());
    for (std::size_t i = 0; i < unsorted_x.size(); ++i) {
      EXPECT_TRUE(same_point(markers->centres[i], line->points[i])) << "marker " << i;
    }
    EXPECT_EQ(markers->size, look::sample_marker_size * scale);
    EXPECT_EQ(markers->outline.colour, look::curve_colour);
    EXPECT_EQ(markers->outline.width, look::sample_marker_outline * scale);
    EXPECT_EQ(markers->fill, look::sample_marker_fill);
    EXPECT_TRUE(markers->smooth);
  }
}

// On log scales the samples they cannot show are neither marked nor
// joined: the line stops at the sample before and goes on at the one after.
TEST(PlotScene, ALogScaleLeavesOutTheSamplesItCannotShow) {
  struct Case {
    const char* name;
    Scale x;
    Scale y;
    std::vector<std::size_t> marked;
    std::vector<std::vector<std::size_t>> runs;  // the line's pieces
  };
  const Case cases[] = {
      {"log y (y = 0 left out)", Scale::linear, Scale::log, {0, 1, 2, 3, 4}, {{0, 1, 2, 3, 4}}},
      {"log x (x = -0.5 left out)",
       Scale::log,
       Scale::linear,
       {0, 1, 2, 4, 5},
       {{0, 1, 2}, {4, 5}}},
      {"both", Scale::log, Scale::log, {0, 1, 2, 4}, {{0, 1, 2}}},
  };
  PlotSamples samples({"V tegen x", unsorted_x, unsorted_y});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    samples.setScales(c.x, c.y);
    const PlotScene scene = plot_scene(samples, request_for(samples, c.x, c.y));
    const Markers* markers = sample_markers_of(scene);
    ASSERT_NE(markers, nullptr);
    ASSERT_EQ(markers->centres.size(), c.marked.size());
    for (std::size_t k = 0; k < c.marked.size(); ++k) {
      const std::size_t i = c.marked[k];
      EXPECT_TRUE(
          same_point(markers->centres[k], scene.frame.pixelOf(unsorted_x[i], unsorted_y[i])))
          << "marker of sample " << i;
    }
    const Polyline* line = curve_of(scene);
    ASSERT_NE(line, nullptr);
    std::vector<PixelPoint> expected;
    for (const std::vector<std::size_t>& run : c.runs) {
      if (!expected.empty()) {
        expected.push_back({std::nan(""), std::nan("")});
      }
      for (const std::size_t i : run) {
        expected.push_back(scene.frame.pixelOf(unsorted_x[i], unsorted_y[i]));
      }
    }
    ASSERT_EQ(line->points.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) {
      EXPECT_TRUE(std::isnan(expected[k].x) ? std::isnan(line->points[k].x)
                                            : same_point(line->points[k], expected[k]))
          << "point " << k;
    }
  }
}

// Samples are marked, and the line smoothed, only up to
// most_smooth_samples: beyond, one fine line and no markers. A curve of
// few samples that is costly to smooth (a long zigzag) is a fine line too,
// its markers drawn without smoothing.
TEST(PlotScene, SamplesAreMarkedOnlyUpToTheMostThatAreSmoothed) {
  struct Case {
    const char* name;
    std::size_t count;
    bool zigzag;
    bool fine;
    bool marked;
  };
  const Case cases[] = {
      {"a gentle curve of the most", most_smooth_samples, false, false, true},
      {"one more", most_smooth_samples + 1, false, true, false},
      {"a zigzag of the most", most_smooth_samples, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<double> x;
    std::vector<double> y;
    for (std::size_t i = 0; i < c.count; ++i) {
      x.push_back(static_cast<double>(i) / c.count);
      y.push_back(c.zigzag ? static_cast<double>(i % 2) : std::sin(3.0 * i / c.count));
    }
    const PlotSamples samples({"V tegen x", x, y});
    const PlotScene scene = plot_scene(samples, request_for(samples));
    EXPECT_EQ(shapes_in<FineCurve>(scene.graph).size(), c.fine ? 1u : 0u);
    EXPECT_EQ(curve_of(scene) != nullptr, !c.fine);
    const Markers* markers = sample_markers_of(scene);
    ASSERT_EQ(markers != nullptr, c.marked);
    if (markers != nullptr) {
      EXPECT_EQ(markers->centres.size(), c.count);
      EXPECT_EQ(markers->smooth, !c.fine);
    }
  }
}

// The title, in the bold face at 1.3 times the labels' size, is centred
// over the picture above the axes; without one the axes rise into its
// room.
TEST(PlotScene, TheTitleStandsCentredAboveThePlot) {
  PlotSamples samples({"V tegen x", unsorted_x, unsorted_y});
  for (const double scale : {1.0, 2.0}) {
    SCOPED_TRACE(scale);
    SceneRequest request = request_for(samples, Scale::linear, Scale::linear, scale);
    const PlotScene titled = plot_scene(samples, request);
    std::vector<const Text*> bold;
    for (const Text* text : shapes_in<Text>(titled.graph)) {
      if (text->style == FontStyle::bold) {
        bold.push_back(text);
      }
    }
    ASSERT_EQ(bold.size(), 1u);
    EXPECT_EQ(bold[0]->text, "V tegen x");
    EXPECT_EQ(bold[0]->anchor, TextAnchor::middle);
    EXPECT_EQ(bold[0]->at.x, titled.width / 2.0);
    EXPECT_LT(bold[0]->at.y, titled.frame.axes.top);
    EXPECT_GT(bold[0]->at.y, 0);
    EXPECT_EQ(bold[0]->size, look::title_size * scale);
    EXPECT_EQ(bold[0]->colour, look::ink);

    request.title = "";
    const PlotScene untitled = plot_scene(samples, request);
    for (const Text* text : shapes_in<Text>(untitled.graph)) {
      EXPECT_NE(text->style, FontStyle::bold) << text->text;
    }
    EXPECT_LT(untitled.frame.axes.top, titled.frame.axes.top);
  }
}

// A grid line at each major tick of either axis, under everything else,
// the line through zero a little darker; none when the grid is off.
TEST(PlotScene, TheGridIsAtTheMajorTicksUnderTheRest) {
  PlotSamples samples({"V tegen x", unsorted_x, unsorted_y});
  SceneRequest request = request_for(samples);
  const PlotScene scene = plot_scene(samples, request);
  const std::size_t ticks = scene.frame.x_ticks.major.size() + scene.frame.y_ticks.major.size();
  ASSERT_GT(ticks, 4u);
  std::size_t grid_lines = 0;
  std::size_t zero_lines = 0;
  for (std::size_t k = 0; k < scene.graph.size(); ++k) {
    const auto* line = std::get_if<Polyline>(&scene.graph[k].shape);
    const bool grid = line != nullptr && (line->stroke.colour == look::grid_colour ||
                                          line->stroke.colour == look::grid_zero_colour);
    if (grid) {
      EXPECT_EQ(k, grid_lines) << "the grid is drawn first";
      ++grid_lines;
      zero_lines += line->stroke.colour == look::grid_zero_colour;
    }
  }
  EXPECT_EQ(grid_lines, ticks);
  // The view holds x = 0 and y = 0, and both are round ticks.
  EXPECT_EQ(zero_lines, 2u);

  request.grid = false;
  const PlotScene gridless = plot_scene(samples, request);
  for (const Polyline* line : shapes_in<Polyline>(gridless.graph)) {
    EXPECT_NE(line->stroke.colour, look::grid_colour);
    EXPECT_NE(line->stroke.colour, look::grid_zero_colour);
  }
}

// The readout's ring and the zoom box are the window's, on the overlay;
// the marks belong to the graph. A sample the scales cannot show is
// neither ringed nor marked.
TEST(PlotScene, TheWindowsDecorationsAreOnTheOverlayAndTheMarksOnTheGraph) {
  PlotSamples samples({"V tegen x", unsorted_x, unsorted_y});
  SceneRequest request = request_for(samples, Scale::linear, Scale::linear, 2);
  EXPECT_TRUE(plot_scene(samples, request).overlay.empty());

  request.readout = 2;
  request.marks = {1, 5};
  request.zoom_box = PixelRect{100, 80, 300, 200};
  const PlotScene scene = plot_scene(samples, request);
  const std::vector<const Markers*> rings = shapes_in<Markers>(scene.overlay);
  ASSERT_EQ(rings.size(), 1u);
  EXPECT_EQ(rings[0]->outline.colour, look::readout_colour);
  EXPECT_EQ(rings[0]->size, look::readout_marker_size * 2);
  ASSERT_EQ(rings[0]->centres.size(), 1u);
  EXPECT_TRUE(same_point(rings[0]->centres[0], scene.frame.pixelOf(0.2, 2.0)));
  const std::vector<const Box*> boxes = shapes_in<Box>(scene.overlay);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0]->fill, look::zoom_box_fill);

  std::vector<PixelPoint> squares;
  for (const Markers* markers : shapes_in<Markers>(scene.graph)) {
    if (markers->shape == Markers::Shape::square) {
      EXPECT_EQ(markers->outline.colour, look::mark_colour);
      squares.insert(squares.end(), markers->centres.begin(), markers->centres.end());
    }
  }
  ASSERT_EQ(squares.size(), 2u);
  EXPECT_TRUE(same_point(squares[0], scene.frame.pixelOf(0.1, 4.0)));
  EXPECT_TRUE(same_point(squares[1], scene.frame.pixelOf(0.4, 0.0)));

  // On a log value axis sample 5 (y = 0) is not drawn: its mark goes, and
  // a readout of it rings nothing.
  samples.setScales(Scale::linear, Scale::log);
  request.view = samples.fittedView(Scale::linear, Scale::log);
  request.readout = 5;
  request.zoom_box.reset();
  const PlotScene logarithmic = plot_scene(samples, request);
  EXPECT_TRUE(logarithmic.overlay.empty());
  int marks = 0;
  for (const Markers* markers : shapes_in<Markers>(logarithmic.graph)) {
    marks +=
        markers->shape == Markers::Shape::square ? static_cast<int>(markers->centres.size()) : 0;
  }
  EXPECT_EQ(marks, 1);
}

// A view beyond what the plot can draw (too wide, too narrow, a log range
// too many decades deep) is shown as the nearest one it can; the line is
// cut near the axes, so no coordinate handed to a surface is huge.
TEST(PlotScene, AViewBeyondWhatThePlotCanDrawIsShownAsTheNearestItCan) {
  PlotSamples samples({"V tegen x", unsorted_x, unsorted_y});
  const PlotView views[] = {
      {{-1e300, 1e240, Scale::linear}, {0, 1e-300, Scale::linear}},
      {{0.1999999, 0.2000001, Scale::linear}, {1.9999999, 2.0000001, Scale::linear}},
      {{2, 2, Scale::linear}, {-1, 5, Scale::linear}},
  };
  for (const PlotView& view : views) {
    SCOPED_TRACE(std::to_string(view.x.lower) + " " + std::to_string(view.x.upper));
    SceneRequest request = request_for(samples);
    request.view = view;
    const PlotScene scene = plot_scene(samples, request);
    EXPECT_EQ(scene.frame.view.x, drawable(view.x));
    EXPECT_EQ(scene.frame.view.y, drawable(view.y));
    EXPECT_TRUE(plot_accepts(scene.frame.view.x.lower, scene.frame.view.x.upper));
    EXPECT_TRUE(plot_accepts(scene.frame.view.y.lower, scene.frame.view.y.upper));
    if (const Polyline* line = curve_of(scene)) {
      const PixelRect& axes = scene.frame.axes;
      const double reach = line->stroke.width + 2;
      for (const PixelPoint& point : line->points) {
        if (!std::isnan(point.x)) {
          EXPECT_GE(point.x, axes.left - reach);
          EXPECT_LE(point.x, axes.right + reach);
          EXPECT_GE(point.y, axes.top - reach);
          EXPECT_LE(point.y, axes.bottom + reach);
        }
      }
    }
  }
  samples.setScales(Scale::log, Scale::log);
  SceneRequest request = request_for(samples, Scale::log, Scale::log);
  request.view = {{1e-300, 1e300, Scale::log}, {2, 2, Scale::log}};
  const PlotScene deep = plot_scene(samples, request);
  EXPECT_EQ(deep.frame.view.x, drawable(request.view.x));
  EXPECT_GT(deep.frame.view.y.lower, 0);
  EXPECT_LT(deep.frame.view.y.lower, deep.frame.view.y.upper);
}

// A mark's label stands clear of the curve and of the other mark, inside
// the axes, wherever on the first profile the marks are: at its peak, where
// the curve runs flat under a label placed above or below, at its ends, on
// its steep sides, side by side.
TEST(PlotScene, MarksLabelsStandClearOfTheCurveInsideTheAxes) {
  static Grid grid;
  sample_potential(grid);
  std::vector<double> x(100);
  std::vector<double> y(100);
  for (std::size_t i = 0; i < 100; ++i) {
    x[i] = grid.x[i];
    y[i] = grid.V[i][50];
  }
  const PlotSamples samples({"V tegen x", x, y});
  const MarkedSamples pairs[] = {{50, 25}, {1, 99}, {10, 90}, {60, 61}, {49, 50}, {0, 98}};
  for (const MarkedSamples& marks : pairs) {
    SCOPED_TRACE(std::to_string(marks[0]) + " and " + std::to_string(marks[1]));
    SceneRequest request = request_for(samples);
    request.marks = marks;
    const PlotScene scene = plot_scene(samples, request);
    std::vector<PixelRect> labels;
    for (const Box* box : shapes_in<Box>(scene.graph)) {
      if (box->fill == look::mark_label_background) {
        labels.push_back(box->rect);
      }
    }
    ASSERT_EQ(labels.size(), 2u);
    const PixelRect& axes = scene.frame.axes;
    for (const PixelRect& label : labels) {
      EXPECT_GE(label.left, axes.left);
      EXPECT_LE(label.right, axes.right);
      EXPECT_GE(label.top, axes.top);
      EXPECT_LE(label.bottom, axes.bottom);
      for (std::size_t i = 1; i < 100; ++i) {
        PixelPoint from = scene.frame.pixelOf(x[i - 1], y[i - 1]);
        PixelPoint to = scene.frame.pixelOf(x[i], y[i]);
        EXPECT_FALSE(clip_segment(from, to, label)) << "the label hides the curve at " << i;
      }
    }
    const bool overlap = labels[0].left < labels[1].right && labels[1].left < labels[0].right &&
                         labels[0].top < labels[1].bottom && labels[1].top < labels[0].bottom;
    EXPECT_FALSE(overlap);
  }
}

}  // namespace
}  // namespace potential
