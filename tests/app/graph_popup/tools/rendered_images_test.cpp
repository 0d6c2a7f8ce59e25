// SPDX-License-Identifier: GPL-3.0-or-later
// The graph's images as render/ draws and writes them: each file in its
// own format, the clipboard's image at twice the window's resolution, and
// pictures that carry the marks and leave out the readout's ring.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/graph_popup/render/pixel_renderer.hpp"
#include "app/graph_popup/scene/plot_look.hpp"
#include "app/graph_popup/tools/graph_export.hpp"
#include "tools_fixture.hpp"

namespace potential {
namespace {

namespace fs = std::filesystem;

std::string contents(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

bool same_pixels(const Picture& a, const Picture& b) {
  if (a.width() != b.width() || a.height() != b.height()) {
    return false;
  }
  for (int y = 0; y < a.height(); ++y) {
    if (!std::equal(a.view().row(y), a.view().row(y) + a.width(), b.view().row(y))) {
      return false;
    }
  }
  return true;
}

// How many pixels of a colour a picture has within `reach` of a point.
int pixels_near(const Picture& picture, PixelPoint at, int reach, Rgba colour) {
  int count = 0;
  for (int y = static_cast<int>(at.y) - reach; y <= static_cast<int>(at.y) + reach; ++y) {
    for (int x = static_cast<int>(at.x) - reach; x <= static_cast<int>(at.x) + reach; ++x) {
      if (x < 0 || y < 0 || x >= picture.width() || y >= picture.height()) {
        continue;
      }
      const std::uint32_t pixel = picture.view().row(y)[x];
      count +=
          red_of(pixel) == colour.r && green_of(pixel) == colour.g && blue_of(pixel) == colour.b;
    }
  }
  return count;
}

class RenderedImagesTest : public test_support::PlotToolsTest {
 protected:
  RunState run;
  GraphExporter exporter{tools, run};
};

TEST_F(RenderedImagesTest, SavesEachImageFormatAsItsOwnKind) {
  const fs::path folder = fs::temp_directory_path() / "potential-rendered-images";
  fs::create_directories(folder);
  struct Format {
    const char* name;
    std::string start;
  };
  const Format formats[] = {{"graph.png", "\x89PNG\r\n"},
                            {"graph.jpg", "\xFF\xD8\xFF"},
                            {"graph.pdf", "%PDF-"},
                            {"graph.svg", "<"}};
  for (const Format& format : formats) {
    const fs::path path = folder / format.name;
    const ExportOutcome outcome = exporter.save(path.string());
    EXPECT_TRUE(outcome.done) << format.name << ": " << outcome.message;
    EXPECT_EQ(contents(path).rfind(format.start, 0), 0u) << format.name;
  }
  EXPECT_NE(contents(folder / "graph.svg").find("<svg"), std::string::npos);
  fs::remove_all(folder);
}

// Copied at twice the device pixel ratio; the same picture whether or not
// a sample is read out; with a mark, the mark's colour around its sample.
TEST_F(RenderedImagesTest, TheCopiedImageCarriesTheMarksAndNotTheRing) {
  const ImageCopy unmarked = exporter.copyImage();
  ASSERT_TRUE(unmarked.image.has_value()) << unmarked.outcome.message;
  EXPECT_EQ(unmarked.image->width(), 1408);
  EXPECT_EQ(unmarked.image->height(), 816);
  EXPECT_EQ(unmarked.outcome.message,
            "Copied the graph to the clipboard as an image of 1408 \u00d7 816 pixels.");

  person.hover(person.pixelOf(1));
  ASSERT_EQ(tools.readoutSample(), 1);
  const ImageCopy hovered = exporter.copyImage();
  ASSERT_TRUE(hovered.image.has_value());
  EXPECT_TRUE(same_pixels(*hovered.image, *unmarked.image));

  person.key(Key::m);
  const ImageCopy marked = exporter.copyImage();
  ASSERT_TRUE(marked.image.has_value());
  const PixelPoint at{person.pixelOf(1).x * 2, person.pixelOf(1).y * 2};
  EXPECT_EQ(pixels_near(*unmarked.image, at, 14, plot_look::mark_colour), 0);
  EXPECT_GE(pixels_near(*marked.image, at, 14, plot_look::mark_colour), 16);
}

// A hover draws the ring over the graph's picture and leaves the picture
// itself as it was; the ring moves with the pointer and goes when it
// leaves.
TEST_F(RenderedImagesTest, TheRingIsDrawnOverTheGraphAndGoesWithThePointer) {
  const std::optional<Picture> graph_before = draw_scene(tools.scene());
  ASSERT_TRUE(graph_before.has_value());
  person.hover(person.pixelOf(2) + PixelPoint{3, 2});
  const PlotScene hovered = tools.scene();
  const std::optional<Picture> graph_after = draw_scene(hovered);
  ASSERT_TRUE(graph_after.has_value());
  EXPECT_TRUE(same_pixels(*graph_before, *graph_after));
  const std::optional<Picture> shown = draw_scene(hovered, true);
  ASSERT_TRUE(shown.has_value());
  EXPECT_GT(pixels_near(*shown, person.pixelOf(2), 10, plot_look::readout_colour), 10);

  person.hover(person.pixelOf(0));
  const std::optional<Picture> moved = draw_scene(tools.scene(), true);
  ASSERT_TRUE(moved.has_value());
  EXPECT_EQ(pixels_near(*moved, person.pixelOf(2), 10, plot_look::readout_colour), 0);
  EXPECT_GT(pixels_near(*moved, person.pixelOf(0), 10, plot_look::readout_colour), 10);
  person.leave();
  const std::optional<Picture> gone = draw_scene(tools.scene(), true);
  ASSERT_TRUE(gone.has_value());
  EXPECT_EQ(pixels_near(*gone, person.pixelOf(0), 10, plot_look::readout_colour), 0);
}

}  // namespace
}  // namespace potential
