// SPDX-License-Identifier: GPL-3.0-or-later
// The formats a graph is saved in, chosen by the name's extension, the
// save dialog's filters, and the names a window offers.
#include "app/graph_popup/tools/save_formats.hpp"

#include <gtest/gtest.h>

#include <string>

namespace potential {
namespace {

TEST(SaveFormats, TheExtensionChoosesTheFormatInAnyCase) {
  struct Case {
    const char* path;
    std::optional<FileFormat> format;
  };
  const Case cases[] = {
      {"/tmp/graph.png", FileFormat::png},
      {"graph.PNG", FileFormat::png},
      {"graph.jpg", FileFormat::jpeg},
      {"graph.JPeG", FileFormat::jpeg},
      {"graph.pdf", FileFormat::pdf},
      {"graph.svg", FileFormat::svg},
      {"points.csv", FileFormat::csv},
      {"points.tsv", FileFormat::tsv},
      {"points.TXT", FileFormat::tsv},
      {"graph.tar.png", FileFormat::png},  // the last extension counts
      {"graph.png.bak", std::nullopt},
      {"graph.bmp", std::nullopt},
      {"graph.gif", std::nullopt},
      {"graph", std::nullopt},
      {"graph.", std::nullopt},
      {"/home/ann/plots.png/graph", std::nullopt},  // a folder's dot is no extension
      {"graph.pngx", std::nullopt},
      {"C:\\Users\\ann\\graph.PNG", FileFormat::png},  // as a Windows shell gives them
      {"C:\\plots.v2\\graph", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(format_for_suffix(suffix_of(c.path)), c.format) << c.path;
  }
  EXPECT_TRUE(holds_points(FileFormat::csv) && holds_points(FileFormat::tsv));
  EXPECT_FALSE(holds_points(FileFormat::svg));
  EXPECT_TRUE(is_raster(FileFormat::png) && is_raster(FileFormat::jpeg));
  EXPECT_FALSE(is_raster(FileFormat::pdf) || is_raster(FileFormat::svg));
}

// Every extension the window takes is named, the other names of a format
// (.jpeg, .txt) too, and each of them is taken.
TEST(SaveFormats, AnUnknownExtensionIsRefusedWithTheKnownOnes) {
  EXPECT_EQ(unknown_format_text("bmp"),
            ".bmp is not a format this window writes; end the name in .png, .jpg, .jpeg, .pdf, "
            ".svg, .csv, .tsv or .txt");
  EXPECT_EQ(unknown_format_text(""),
            "a name without an extension is not a format this window writes; end the name in "
            ".png, .jpg, .jpeg, .pdf, .svg, .csv, .tsv or .txt");
  for (const char* named : {"png", "jpg", "jpeg", "pdf", "svg", "csv", "tsv", "txt"}) {
    EXPECT_TRUE(format_for_suffix(named).has_value()) << named;
    EXPECT_NE(unknown_format_text("bmp").find(std::string(".") + named), std::string::npos);
  }
}

// One filter per format, each adding its extension to a name without one;
// a name with an extension keeps it, whichever filter was chosen.
TEST(SaveFormats, TheDialogsFiltersAndTheExtensionsTheyAdd) {
  std::string filters;
  for (const SaveFilter& filter : save_dialog_filters()) {
    filters += std::string(filter.text) + " -> " + std::string(filter.suffix) + "\n";
    EXPECT_EQ(suffix_for_filter(filter.text), filter.suffix);
    EXPECT_TRUE(format_for_suffix(filter.suffix).has_value());
  }
  EXPECT_EQ(filters,
            "PNG image (*.png) -> png\n"
            "JPEG image (*.jpg *.jpeg) -> jpg\n"
            "PDF document (*.pdf) -> pdf\n"
            "SVG drawing (*.svg) -> svg\n"
            "The points, comma-separated (*.csv) -> csv\n"
            "The points, tab-separated (*.tsv *.txt) -> tsv\n");
  EXPECT_EQ(suffix_for_filter("Some other filter (*.*)"), "png");
  EXPECT_EQ(with_filter_suffix("/tmp/graph", "SVG drawing (*.svg)"), "/tmp/graph.svg");
  EXPECT_EQ(with_filter_suffix("/tmp/graph.pdf", "SVG drawing (*.svg)"), "/tmp/graph.pdf");
  EXPECT_EQ(with_filter_suffix("/tmp/v1.2/graph", "PNG image (*.png)"), "/tmp/v1.2/graph.png");
}

// Each window offers a name of its own; what cannot stand in a file name
// becomes '_', and a title that is not UTF-8 shows the replacement sign.
TEST(SaveFormats, TheNameAWindowOffers) {
  struct Case {
    std::string title;
    int graph;
    std::string name;
  };
  const Case cases[] = {
      {"V tegen x", 1, "V tegen x (graph 1).png"},
      {"V tegen x", 2, "V tegen x (graph 2).png"},
      {"a/b\\c", 3, "a_b_c (graph 3).png"},
      {"tab\there\nnewline\x7f", 1, "tab_here_newline_ (graph 1).png"},
      {"C1 \xc2\x85 control", 1, "C1 _ control (graph 1).png"},
      {"\xce\x94V \xe2\x88\x92 x", 1, "\xce\x94V \xe2\x88\x92 x (graph 1).png"},  // ΔV − x
      {"bad \xff byte", 1, "bad \xef\xbf\xbd byte (graph 1).png"},
      {"", 4, " (graph 4).png"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(default_image_name(c.title, c.graph), c.name);
  }
}

TEST(SaveFormats, TheMemoryMessageNamesTheSizeAndTheMemory) {
  EXPECT_EQ(image_memory_text(1408, 826),
            "its 1408 \u00d7 826 pixels need 4.7 MB of memory, which the system did not give");
  EXPECT_EQ(image_memory_text(40000, 30000),
            "its 40000 \u00d7 30000 pixels need 4800.0 MB of memory, which the system did not "
            "give");
}

}  // namespace
}  // namespace potential
