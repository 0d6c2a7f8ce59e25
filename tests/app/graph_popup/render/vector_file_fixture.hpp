// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the SVG and PDF tests share: the first profile's scene, a folder of
// their own, the tools that read their files back, the pictures those make,
// and what those pictures must show.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/graph_popup/plotting/plot_samples.hpp"
#include "app/graph_popup/scene/colour.hpp"
#include "app/graph_popup/scene/plot_scene.hpp"

namespace potential::test_support {

// A folder under /tmp, removed with what it holds.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  std::string file(std::string_view name) const { return path_ + "/" + std::string(name); }

 private:
  std::string path_;
};

void write_file(const std::string& path, std::string_view bytes);
std::string read_file(const std::string& path);

// Whether /usr/bin has the tool.
bool tool_installed(std::string_view name);

struct ToolRun {
  int status = -1;
  std::string out;
  std::string err;
};

// A command line run by the shell, its output and errors caught in the
// folder.
ToolRun run_tool(const std::string& command, const ScratchFolder& folder);

struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;

  Rgba at(int x, int y) const;
};

std::optional<RgbImage> read_png(const std::string& path);

// The first profile, the potential along y = 0.5 against x, as the program
// computes it, laid out at 704 × 408 with its marks A and B set.
class ProfilePlot {
 public:
  static constexpr int width = 704;
  static constexpr int height = 408;
  static constexpr MarkedSamples marks{20, 70};

  explicit ProfilePlot(std::string title = "V tegen x");

  const PlotScene& scene() const { return scene_; }
  const PlotSamples& samples() const { return samples_; }

 private:
  struct Profile {
    std::array<double, 100> x{};
    std::array<double, 100> y{};
  };
  // Along the grid line y = 0.5, as the program shows it first.
  static Profile first_profile();

  std::string title_;
  Profile profile_;
  PlotSamples samples_;
  PlotScene scene_;
};

// The profile's picture as a person would look at it: the page's size, the
// white ground, the axes' lines, a grid line, the curve through and between
// every sample, the marks' squares, the title's ink.
void expect_profile_picture(const RgbImage& picture, const ProfilePlot& plot);

// The ink of each unclipped label (the ticks' and the title) and of the
// marks' labels within a few pixels of where the scene lays them out: so
// anchored, and as wide as laid out.
void expect_labels_in_place(const RgbImage& picture, const PlotScene& scene);

// The titles a person might give, as each file must carry them and show
// them.
struct TitleCase {
  std::string_view name;
  std::string title;
  std::string svg_title;  // the document's title as an XML reader gives it
  std::string pdf_title;  // as a PDF reader gives it
  std::string drawn;      // the lettering's text, its controls left out
};
std::vector<TitleCase> title_cases();

// A colour the picture must have, within `tolerance` in each part, at some
// pixel at most `reach` pixels from `at` (a square's half width).
struct Probe {
  std::string_view what;
  PixelPoint at;
  Rgba colour;
  int tolerance = 12;
  int reach = 0;
};

// A small scene of one kind of shape, and what its picture must show.
struct ShapeCase {
  std::string_view name;
  PlotScene scene;
  std::vector<Probe> probes;
};

// Cases that live as long as the process (their fine curves view arrays
// kept with them).
const std::vector<ShapeCase>& shape_cases();

void expect_probes(const RgbImage& picture, const ShapeCase& shape);

}  // namespace potential::test_support
