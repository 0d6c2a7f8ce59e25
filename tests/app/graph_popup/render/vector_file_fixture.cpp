// SPDX-License-Identifier: GPL-3.0-or-later
#include "vector_file_fixture.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <sstream>

#include "app/graph_popup/scene/font_face.hpp"
#include "app/graph_popup/scene/plot_look.hpp"
#include "app/grid.hpp"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

namespace potential::test_support {

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr Rgba white{255, 255, 255};
constexpr Rgba black{0, 0, 0};

// Each channel is compared on its own and all three must agree; alpha is ignored.
bool near(Rgba a, Rgba b, int tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance;
}

// Ink: a letter's or a line's core, black or a mark's purple, not the
// curve's blue seen through a label's light ground, nor the grid.
bool ink(Rgba colour) {
  // Black smoothed over white falls below 110 once it covers about 57% of the pixel, so a
  // half-covered edge pixel, near 127, is not ink.
  return std::min({colour.r, colour.g, colour.b}) < 110;
}

// This tests how far blue leads red rather than one exact colour, so that the curve's smoothed,
// paler pixels can still count. Greys and white fail, as their blue and red are equal.
bool curve_blue(Rgba colour) {
  return colour.b > 120 && colour.b > colour.r + 60;
}

// Looks through a square of 2 * reach + 1 pixels a side around the pixel holding the point: (80,
// 125) with a reach of 1 covers columns 79 to 81 and rows 124 to 126. Pixels off the picture are
// passed over, since RgbImage::at does not check its range.
template <typename Test>
bool any_within(const RgbImage& picture, PixelPoint at, int reach, Test test) {
  const int x0 = static_cast<int>(std::floor(at.x));
  const int y0 = static_cast<int>(std::floor(at.y));
  for (int y = y0 - reach; y <= y0 + reach; ++y) {
    for (int x = x0 - reach; x <= x0 + reach; ++x) {
      if (x >= 0 && y >= 0 && x < picture.width && y < picture.height && test(picture.at(x, y))) {
        return true;
      }
    }
  }
  return false;
}

std::string describe(Rgba colour) {
  return "(" + std::to_string(colour.r) + ", " + std::to_string(colour.g) + ", " +
         std::to_string(colour.b) + ")";
}

}  // namespace

ScratchFolder::ScratchFolder() {
  // mkdtemp writes the folder's name over the X's, so this has to be a writable array. If it
  // fails, path_ stays empty and the destructor removes nothing.
  char name[] = "/tmp/potential-vector-XXXXXX";
  if (::mkdtemp(name) != nullptr) {
    path_ = name;
  }
}

ScratchFolder::~ScratchFolder() {
  if (!path_.empty()) {
    std::filesystem::remove_all(path_);
  }
}

void write_file(const std::string& path, std::string_view bytes) {
  // The temporary stream closes at the end of this statement, so the bytes are written out before
  // a tool is started on the file. The length is given, so a NUL does not end the text.
  std::ofstream(path, std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string read_file(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

// Looks in /usr/bin alone, which is where the tests' commands name their tools.
bool tool_installed(std::string_view name) {
  return ::access(("/usr/bin/" + std::string(name)).c_str(), X_OK) == 0;
}

// The command goes through the shell as it stands, so quoting is the caller's task. Each run
// overwrites the output files of the one before in the same folder.
ToolRun run_tool(const std::string& command, const ScratchFolder& folder) {
  const std::string out = folder.file("tool.out");
  const std::string err = folder.file("tool.err");
  const int status = std::system((command + " >" + out + " 2>" + err).c_str());
  ToolRun run;
  // A process that did not exit normally gives -1, which no exit code can equal, as those run from
  // 0 to 255.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = read_file(out);
  run.err = read_file(err);
  return run;
}

// Rows are stored top first, three bytes to a pixel: in a picture 10 wide, (2, 1) starts at byte
// (10 + 2) * 3 = 36. The caller must keep x and y within the picture.
Rgba RgbImage::at(int x, int y) const {
  const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                         static_cast<std::size_t>(x)) *
                        3;
  return {rgb[i], rgb[i + 1], rgb[i + 2]};
}

std::optional<RgbImage> read_png(const std::string& path) {
  int width = 0;
  int height = 0;
  int channels = 0;
  // Asking for 3 channels gives RGB whatever the file holds. An alpha channel is dropped, not
  // blended with white.
  stbi_uc* pixels = stbi_load(path.c_str(), &width, &height, &channels, 3);
  if (pixels == nullptr) {
    return std::nullopt;
  }
  // The bytes are copied into the image before stb's own buffer is freed.
  RgbImage image{width, height, {pixels, pixels + static_cast<std::size_t>(width) * height * 3}};
  stbi_image_free(pixels);
  return image;
}

// The values are copied out, as the grid is gone when this returns. The first index of V runs with
// x while the second stays at 50.
ProfilePlot::Profile ProfilePlot::first_profile() {
  const auto grid = std::make_unique<Grid>();
  sample_potential(*grid);
  Profile profile;
  for (std::size_t i = 0; i < 100; ++i) {
    profile.x[i] = grid->x[i];
    profile.y[i] = grid->V[i][50];
  }
  return profile;
}

// samples_ is built from title_ and profile_, so the class must declare both ahead of it: members
// are initialised in the order of their declaration. The title has been moved from by then, so the
// body reads title_.
ProfilePlot::ProfilePlot(std::string title)
    : title_(std::move(title)),
      profile_(first_profile()),
      samples_(GraphData{title_, profile_.x, profile_.y}) {
  samples_.setScales(Scale::linear, Scale::linear);
  SceneRequest request;
  request.title = title_;
  request.view = samples_.fittedView(Scale::linear, Scale::linear);
  request.width = width;
  request.height = height;
  request.marks = marks;
  scene_ = plot_scene(samples_, request);
}

// A failed ASSERT returns from this function and not from the test that called it. The sizes must
// agree before anything else, because the pixels below are looked up by the scene's coordinates
// without a range check.
void expect_profile_picture(const RgbImage& picture, const ProfilePlot& plot) {
  const PlotScene& scene = plot.scene();
  ASSERT_EQ(picture.width, scene.width);
  ASSERT_EQ(picture.height, scene.height);
  EXPECT_TRUE(near(picture.at(2, 2), white, 3)) << describe(picture.at(2, 2));
  EXPECT_TRUE(near(picture.at(scene.width - 3, scene.height - 3), white, 3));

  // The axes: a line of ink down the left of the plot and along its
  // bottom.
  const PixelRect& axes = scene.frame.axes;
  const int left = static_cast<int>(std::floor(axes.left));
  const int bottom = static_cast<int>(std::floor(axes.bottom));
  int inked_rows = 0;
  const int rows = static_cast<int>(axes.bottom - axes.top);
  for (int y = static_cast<int>(axes.top); y < bottom; ++y) {
    inked_rows += ink(picture.at(left, y)) ? 1 : 0;
  }
  // Whole-number arithmetic lets about a twentieth of the rows miss: of 300 rows, 285 must be
  // inked.
  EXPECT_GE(inked_rows, rows * 95 / 100) << "the y axis at column " << left;
  int inked_columns = 0;
  const int columns = static_cast<int>(axes.right - axes.left);
  for (int x = left; x < static_cast<int>(axes.right); ++x) {
    inked_columns += ink(picture.at(x, bottom)) ? 1 : 0;
  }
  EXPECT_GE(inked_columns, columns * 95 / 100) << "the x axis at row " << bottom;

  // A grid line at a major tick in the middle, in the grid's grey where
  // the curve does not cross it.
  const auto& x_ticks = scene.frame.x_ticks.major;
  ASSERT_FALSE(x_ticks.empty());
  const double middle_tick = x_ticks[x_ticks.size() / 2];
  // Just the column is used here, so the y value given to pixelOf does not matter on linear axes.
  const int grid_column = static_cast<int>(std::floor(scene.frame.pixelOf(middle_tick, 0).x));
  int grey_rows = 0;
  // The top row and the rows next to the x axis are left out, where the frame's own ink may lie
  // over the grid.
  for (int y = static_cast<int>(axes.top) + 1; y < bottom - 6; ++y) {
    grey_rows += near(picture.at(grid_column, y), plot_look::grid_colour, 16) ? 1 : 0;
  }
  // Of 300 rows 180 must be grey, which leaves room for the curve and for labels that cross the
  // line.
  EXPECT_GE(grey_rows, rows * 6 / 10) << "the grid line at column " << grid_column;

  // The curve: its blue at each sample's marker and half way to the next,
  // save under the marks' labels' light ground.
  std::vector<PixelRect> label_grounds;
  for (const ScenePrimitive& primitive : scene.graph) {
    if (const auto* box = std::get_if<Box>(&primitive.shape)) {
      label_grounds.push_back(box->rect);
    }
  }
  // Each ground is widened by the reach of the search that follows, so a point is also left out
  // when the label could hide part of the square searched around it.
  const auto under_a_label = [&label_grounds](PixelPoint point, double reach) {
    return std::any_of(label_grounds.begin(), label_grounds.end(), [=](const PixelRect& ground) {
      return PixelRect{ground.left - reach, ground.top - reach, ground.right + reach,
                       ground.bottom + reach}
          .contains(point);
    });
  };
  const auto x = plot.samples().x();
  const auto y = plot.samples().y();
  int seen = 0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    const PixelPoint at = scene.frame.pixelOf(x[i], y[i]);
    if (!under_a_label(at, 4)) {
      EXPECT_TRUE(any_within(picture, at, 4, curve_blue)) << "sample " << i;
      ++seen;
    }
    if (i + 1 < x.size()) {
      const PixelPoint next = scene.frame.pixelOf(x[i + 1], y[i + 1]);
      const PixelPoint half{(at.x + next.x) / 2, (at.y + next.y) / 2};
      if (!under_a_label(half, 1)) {
        // The point half way lies between two markers, so a narrow reach of 1 asks for the joining
        // line itself.
        EXPECT_TRUE(any_within(picture, half, 1, curve_blue)) << "between samples " << i;
      }
    }
  }
  // Without this count, grounds covering the whole curve would skip every sample and still pass.
  // The profile has 100 samples, so at most ten may be hidden.
  EXPECT_GE(seen, 90) << "the marks' labels should hide few samples";

  // The marks' squares: their purple at an edge's middle and at a corner.
  for (const int sample : ProfilePlot::marks) {
    const auto i = static_cast<std::size_t>(sample);
    const PixelPoint at = scene.frame.pixelOf(x[i], y[i]);
    const double half = plot_look::mark_size / 2;
    const auto purple = [](Rgba colour) { return near(colour, plot_look::mark_colour, 40); };
    EXPECT_TRUE(any_within(picture, {at.x + half, at.y}, 1, purple)) << "mark at " << sample;
    // A circle of the same size would pass through the edge's middle but miss this corner, the
    // upper left one, as y grows downwards.
    EXPECT_TRUE(any_within(picture, {at.x - half, at.y - half}, 1, purple))
        << "mark's corner at " << sample;
  }
}

// Works out from the font's metrics where each label should stand, then measures the ink found
// there, so a viewer that substitutes another font or shifts the text shows up as a wrong start,
// end or height.
void expect_labels_in_place(const RgbImage& picture, const PlotScene& scene) {
  int checked = 0;
  for (const ScenePrimitive& primitive : scene.graph) {
    const auto* text = std::get_if<Text>(&primitive.shape);
    if (text == nullptr) {
      continue;
    }
    const FontFace& face = FontFace::carried(text->style);
    const double width = face.width(text->text, text->size);
    // For a run 40 wide placed at x = 100, the start is 100, 80 or 60 for the start, middle and
    // end anchors.
    const double start = text->anchor == TextAnchor::start    ? text->at.x
                         : text->anchor == TextAnchor::middle ? text->at.x - width / 2
                                                              : text->at.x - width;
    const double baseline = text->at.y;
    // Where the ink is, looked for a little beyond the run's advance.
    int ink_left = std::numeric_limits<int>::max();
    int ink_right = std::numeric_limits<int>::min();
    int ink_top = std::numeric_limits<int>::max();
    int ink_bottom = std::numeric_limits<int>::min();
    const int y_from = static_cast<int>(std::floor(baseline - face.ascentPixels(text->size)));
    const int y_to = static_cast<int>(std::ceil(baseline + face.descentPixels(text->size)));
    for (int y = std::max(y_from, 0); y < std::min(y_to, picture.height); ++y) {
      for (int x = std::max(static_cast<int>(std::floor(start - 2)), 0);
           x < std::min(static_cast<int>(std::ceil(start + width + 2)), picture.width); ++x) {
        if (ink(picture.at(x, y))) {
          ink_left = std::min(ink_left, x);
          // Right and bottom are the far sides of the pixels: ink in column 12 alone gives 12 to
          // 13.
          ink_right = std::max(ink_right, x + 1);
          ink_top = std::min(ink_top, y);
          ink_bottom = std::max(ink_bottom, y + 1);
        }
      }
    }
    const std::string label = "\"" + text->text + "\"";
    ASSERT_LE(ink_left, ink_right) << label << " has no ink";
    EXPECT_NEAR(ink_left, start + 0.5, 2.0) << label << " starts";
    EXPECT_NEAR(ink_right, start + width - 0.5, 2.0) << label << " ends";
    // Letters such as g hang below the baseline and others stop short of the capitals' height, so
    // top and bottom are checked for numbers alone.
    const bool figures = text->text.find_first_not_of("0123456789.-") == std::string::npos;
    if (figures) {
      const double cap = face.capHeight() * face.scale(text->size);
      EXPECT_NEAR(ink_top, baseline - cap, 1.5) << label << "'s top";
      EXPECT_NEAR(ink_bottom, baseline, 1.5) << label << " stands on its baseline";
    }
    ++checked;
  }
  // A scene without any text must not pass for having nothing to check.
  EXPECT_GT(checked, 0);
}

std::vector<TitleCase> title_cases() {
  using namespace std::string_literals;
  // The expected texts differ from the title in the rows of bad bytes and of controls. Each bad
  // byte becomes its own U+FFFD, and XML 1.0 cannot hold U+0007 or NUL even when escaped. The s
  // suffix keeps the text after the NUL, where a plain literal would be cut short.
  return {
      {"markup", "a < b & c > d", "a < b & c > d", "a < b & c > d", "a < b & c > d"},
      {"quotes", "\"V\" tegen 'x'", "\"V\" tegen 'x'", "\"V\" tegen 'x'", "\"V\" tegen 'x'"},
      {"bytes that are not UTF-8", "bad \xff\xfe bytes", "bad \uFFFD\uFFFD bytes",
       "bad \uFFFD\uFFFD bytes", "bad \uFFFD\uFFFD bytes"},
      {"controls", "bell\x07 nul\0 end"s, "bell\uFFFD nul\uFFFD end", "bell\x07 nul\0 end"s,
       "bell nul end"},
      {"beyond ASCII", "V \u2014 \u0394x \u2264 \u03C0 \u2212 1 (\u00E9\u00E8)",
       "V \u2014 \u0394x \u2264 \u03C0 \u2212 1 (\u00E9\u00E8)",
       "V \u2014 \u0394x \u2264 \u03C0 \u2212 1 (\u00E9\u00E8)",
       "V \u2014 \u0394x \u2264 \u03C0 \u2212 1 (\u00E9\u00E8)"},
  };
}

namespace {

// The shapes and probes below are placed by hand in pixels of this page, so a change of size means
// going over them again.
constexpr int small_width = 160;
constexpr int small_height = 200;

PlotScene small_scene(std::vector<ScenePrimitive> primitives) {
  PlotScene scene;
  scene.width = small_width;
  scene.height = small_height;
  scene.graph = std::move(primitives);
  return scene;
}

constexpr Rgba red{214, 39, 40};
constexpr Rgba blue = plot_look::curve_colour;
constexpr Rgba purple = plot_look::mark_colour;

// A fine line is a device pixel wide, and where it falls between two
// pixels a smoothing viewer shares it out: not white is what is asked.
constexpr int fine_line_tolerance = 130;

// Holds the samples and blocks that a FineCurve is given. The blocks are passed by address, so
// this data has to outlive the scenes, which is why the functions below keep it in statics.
struct FineCurveData {
  std::vector<double> x;
  std::vector<double> y;
  SampleBlocks blocks;
};

// A diagonal of 5000 samples with a run of NaN through its middle third.
const FineCurveData& broken_diagonal() {
  static const FineCurveData data = [] {
    FineCurveData made;
    for (int i = 0; i < 5000; ++i) {
      const double t = i / 4999.0;
      made.x.push_back(t);
      // The gap runs from t = 0.34 to 0.66, which the case below puts at about x = 58 to 102,
      // around its probe at 80.
      made.y.push_back(i >= 1700 && i < 3300 ? nan : t);
    }
    return made;
  }();
  return data;
}

// A sine of 40000 samples in x order, many to each pixel column, with its
// blocks made as a window makes them.
const FineCurveData& dense_sine() {
  static const FineCurveData data = [] {
    FineCurveData made;
    for (int i = 0; i < 40000; ++i) {
      const double t = i / 39999.0;
      made.x.push_back(t);
      made.y.push_back(std::sin(2 * 3.141592653589793 * t));
    }
    // The blocks are made once all samples are in. Over a width of 140 pixels there are about 286
    // samples to a column.
    made.blocks = SampleBlocks(made.x, made.y);
    return made;
  }();
  return data;
}

// Each case is a name, a scene and its probes: what is looked at, where, the colour expected, then
// the tolerance and the reach where the defaults do not suit. Probes on thin lines get a reach of
// 1, since a line's edge may fall between two pixels.
std::vector<ShapeCase> make_shape_cases() {
  std::vector<ShapeCase> cases;
  cases.push_back(
      {"a line broken by a NaN point",
       small_scene({{Polyline{{{10, 20}, {60, 20}, {nan, nan}, {80, 20}, {130, 20}}, {black, 4}},
                     std::nullopt}}),
       {{"first piece", {35, 20}, black},
        {"the break", {70, 20}, white},
        {"second piece", {105, 20}, black}}});
  // The side from (60, 100) back to (20, 40) has no points of its own and appears just because the
  // line is closed; (40, 70) is its middle. The white inside shows that closing does not fill.
  cases.push_back(
      {"a closed line",
       small_scene({{Polyline{{{20, 40}, {100, 40}, {60, 100}}, {black, 3}, true}, std::nullopt}}),
       {{"its closing side", {40, 70}, black, 12, 1},
        {"inside", {60, 60}, white},
        {"its first side", {60, 40}, black, 12, 1}}});
  // The probes stand three pixels outside either edge of the clip, on the line's own height, so
  // the line would cover them if it were not cut.
  cases.push_back(
      {"a clipped line",
       small_scene({{Polyline{{{10, 90}, {150, 90}}, {red, 6}}, PixelRect{40, 80, 100, 100}}}),
       {{"just left of the clip", {37, 90}, white},
        {"within", {70, 90}, red},
        {"just right of the clip", {103, 90}, white}}});
  // An alpha of 128 is 0.502, which leaves 255 * 0.498 = 127 of the white in green and blue.
  cases.push_back(
      {"boxes, translucent and outlined",
       small_scene({{Box{{20, 110, 60, 140}, Rgba{255, 0, 0, 128}, std::nullopt}, std::nullopt},
                    {Box{{80, 110, 120, 140}, std::nullopt, Stroke{black, 2}}, std::nullopt}}),
       {{"half-opaque red over white", {40, 125}, {255, 127, 127}, 5},
        {"outside", {70, 125}, white},
        {"an outline's edge", {80, 125}, black, 12, 1},
        {"inside the outline", {100, 125}, white}}});
  // A size of 16 puts the edges 8 from the centre. At the circle's box corner, 7 across and 7 up
  // is 9.9 away, beyond the stroke's outer side at 9, while the square's corner is inked.
  cases.push_back(
      {"markers: white circles and open squares",
       small_scene(
           {{Markers{Markers::Shape::circle, {{30, 165}}, 16, {blue, 2}, white, true},
             std::nullopt},
            {Markers{Markers::Shape::square, {{70, 165}}, 16, {purple, 2}, std::nullopt, true},
             std::nullopt}}),
       {{"a circle's middle", {30, 165}, white},
        {"a circle's edge", {38, 165}, blue, 12, 1},
        {"outside the circle at its box's corner", {37, 158}, white},
        {"a square's middle", {70, 165}, white},
        {"a square's edge", {78, 165}, purple, 12, 1},
        {"a square's corner", {78, 157}, purple, 12, 1}}});
  cases.push_back({"a line from far beyond the page to far beyond it",
                   small_scene({{Polyline{{{-1e12, 185}, {1e12, 185}}, {black, 4}}, std::nullopt}}),
                   {{"across the page", {80, 185}, black}}});
  const FineCurveData& diagonal = broken_diagonal();
  // The three numbers of each axis act as (value - first) * second + third: t = 0.1 falls at (24,
  // 156) and t = 0.9 at (136, 44), where the probes look.
  cases.push_back(
      {"a fine curve broken by NaN samples",
       small_scene(
           {{FineCurve{
                 diagonal.x, diagonal.y, {0, 140, 10}, {0, -140, 170}, &diagonal.blocks, blue},
             std::nullopt}}),
       {{"before the gap", {24, 156}, blue, fine_line_tolerance, 1},
        {"in the gap", {80, 100}, white, 12, 1},
        {"after the gap", {136, 44}, blue, fine_line_tolerance, 1}}});
  const FineCurveData& sine = dense_sine();
  // By the same rule the crest of 1 falls at y = 2 * -40 + 170 = 90 and the trough of -1 at 170.
  // At y = 110 the curve is at about x = 68, so white at (80, 110) shows that a column is inked
  // over its own samples' range and no further.
  cases.push_back(
      {"a fine curve of many samples a column, through its blocks",
       small_scene({{FineCurve{sine.x, sine.y, {0, 140, 10}, {-1, -40, 170}, &sine.blocks, blue},
                     PixelRect{10, 80, 150, 180}}}),
       {{"the crest", {45, 90}, blue, fine_line_tolerance, 1},
        {"the trough", {115, 170}, blue, fine_line_tolerance, 1},
        {"the middle", {80, 130}, blue, fine_line_tolerance, 1},
        {"beside the middle", {80, 110}, white}}});
  ShapeCase overlay{"a scene whose overlay would cover the page",
                    small_scene({}),
                    {{"the page", {80, 100}, white}}};
  // The overlay is a black box over the whole page, so any part of it that reached the file would
  // turn the white probe black.
  overlay.scene.overlay.push_back(
      {Box{{0, 0, small_width, small_height}, black, std::nullopt}, std::nullopt});
  cases.push_back(std::move(overlay));
  return cases;
}

}  // namespace

const std::vector<ShapeCase>& shape_cases() {
  // The curves' data are statics finished while this one is being made, so they are destroyed
  // after it and the scenes' pointers stay valid throughout.
  static const std::vector<ShapeCase> cases = make_shape_cases();
  return cases;
}

void expect_probes(const RgbImage& picture, const ShapeCase& shape) {
  ASSERT_EQ(picture.width, shape.scene.width) << shape.name;
  ASSERT_EQ(picture.height, shape.scene.height) << shape.name;
  for (const Probe& probe : shape.probes) {
    // One matching pixel within the reach is enough, so a wider reach makes a probe easier to
    // pass, white ones included.
    const bool seen = any_within(picture, probe.at, probe.reach, [&probe](Rgba colour) {
      return near(colour, probe.colour, probe.tolerance);
    });
    // The message names the pixel at the point itself, even when the search went wider. This
    // lookup has no range check, so probes must lie on the page.
    const Rgba there = picture.at(static_cast<int>(probe.at.x), static_cast<int>(probe.at.y));
    EXPECT_TRUE(seen) << shape.name << ": " << probe.what << " should be " << describe(probe.colour)
                      << ", is " << describe(there);
  }
}

}  // namespace potential::test_support
