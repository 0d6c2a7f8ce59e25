// SPDX-License-Identifier: GPL-3.0-or-later
// One drawing of the graph wherever it goes: for the same graph, size, view
// and scale, the window's canvas, the PNG file and the clipboard's image it
// saves, and a terminal's kitty image are the same pixels, exactly.
//
// A saved image is drawn at twice the window's device pixel ratio, so the
// file of a window on a plain screen (ratio 1, drawn at 2) is set beside
// the canvas of a window of the same size on a screen of twice the density
// (ratio 2), and beside the terminal's drawing of twice the plot's size,
// lettered at twice the size.
#include <zlib.h>

#include <QClipboard>
#include <QTemporaryDir>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "../terminal/test_images.hpp"
#include "app/graph_popup/render/plot_pixels.hpp"
#include "app/graph_popup/terminal/kitty_protocol.hpp"
#include "app/grid.hpp"
#include "window_fixture.hpp"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

namespace potential {
namespace {

using Rgb = std::vector<unsigned char>;  // three bytes a pixel, rows top first

struct RgbImage {
  int width = 0;
  int height = 0;
  Rgb rgb;
  bool operator==(const RgbImage&) const = default;
};

RgbImage rgb_of(const QImage& image) {
  const QImage three = image.convertToFormat(QImage::Format_RGB888);
  RgbImage out{three.width(), three.height(), {}};
  for (int y = 0; y < three.height(); ++y) {
    const uchar* row = three.constScanLine(y);
    out.rgb.insert(out.rgb.end(), row, row + static_cast<std::ptrdiff_t>(three.width()) * 3);
  }
  return out;
}

RgbImage png_file_pixels(const QString& path) {
  int width = 0;
  int height = 0;
  int channels = 0;
  unsigned char* pixels = stbi_load(path.toLocal8Bit().constData(), &width, &height, &channels, 3);
  if (pixels == nullptr) {
    ADD_FAILURE() << "stb_image cannot read " << path.toStdString() << ": "
                  << stbi_failure_reason();
    return {};
  }
  RgbImage out{width, height,
               Rgb(pixels, pixels + static_cast<std::ptrdiff_t>(width) * height * 3)};
  stbi_image_free(pixels);
  return out;
}

// The value of a key ("s=704") among a chunk's keys, or -1.
int key_value(const std::string& keys, const std::string& name) {
  const std::string wanted = name + "=";
  for (std::size_t at = 0; at < keys.size();) {
    const std::size_t end = std::min(keys.find(',', at), keys.size());
    if (keys.compare(at, wanted.size(), wanted) == 0) {
      return std::stoi(keys.substr(at + wanted.size(), end - at - wanted.size()));
    }
    at = end + 1;
  }
  return -1;
}

// A kitty transmission's pixels: its chunks' base64 joined, inflated, as
// the RGB (f=24) of the size its first chunk names.
RgbImage kitty_pixels(const std::string& escapes) {
  std::string first_keys;
  std::string payload;
  for (std::size_t at = 0; at < escapes.size();) {
    if (escapes.compare(at, 3, "\x1b_G") != 0) {
      ADD_FAILURE() << "not a graphics command at " << at;
      return {};
    }
    const std::size_t semicolon = escapes.find(';', at);
    const std::size_t end = escapes.find("\x1b\\", at);
    if (first_keys.empty()) {
      first_keys = escapes.substr(at + 3, semicolon - at - 3);
    }
    payload += escapes.substr(semicolon + 1, end - semicolon - 1);
    at = end + 2;
  }
  EXPECT_EQ(key_value(first_keys, "f"), 24) << first_keys;
  RgbImage out{key_value(first_keys, "s"), key_value(first_keys, "v"), {}};
  const std::string compressed = from_base64(payload);
  out.rgb.resize(static_cast<std::size_t>(out.width) * out.height * 3 + 1);
  uLongf size = out.rgb.size();
  EXPECT_EQ(uncompress(out.rgb.data(), &size, reinterpret_cast<const Bytef*>(compressed.data()),
                       compressed.size()),
            Z_OK);
  out.rgb.resize(size);
  return out;
}

struct Graph {
  const char* name;
  std::vector<double> x;
  std::vector<double> y;
};

// The first profile as the program shows it, and points in no order with
// breaks, too many to mark or smooth (drawn as a fine line).
std::vector<Graph> graphs() {
  static Grid grid;
  sample_potential(grid);
  Graph profile{"the first profile", {}, {}};
  for (std::size_t i = 0; i < 100; ++i) {
    profile.x.push_back(grid.x[i]);
    profile.y.push_back(grid.V[i][50]);
  }
  Graph scattered{"points in no order, with breaks", {}, {}};
  std::mt19937 generator(11);
  std::uniform_real_distribution<double> unit(0, 1);
  for (int i = 0; i < 5000; ++i) {
    scattered.x.push_back(unit(generator));
    scattered.y.push_back(i % 97 == 0 ? std::numeric_limits<double>::quiet_NaN()
                                      : std::sin(6 * scattered.x.back()) + 0.1 * unit(generator));
  }
  return {profile, scattered};
}

// Shows a window of the graph on a screen, at the size of the first.
void show_on(GraphWindow& window, const char* screen, QSize size) {
  window.setScreen(test_support::screen_named(screen));
  window.move(window.screen()->geometry().topLeft() + QPoint(20, 20));
  window.resize(size);
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  QCoreApplication::processEvents();
}

TEST(OneDrawing, TheCanvasTheSavedFileTheClipboardAndTheTerminalShowTheSamePixels) {
  for (const Graph& graph : graphs()) {
    SCOPED_TRACE(graph.name);
    const GraphData data{"V tegen x", graph.x, graph.y};
    RunState run;
    GraphWindow plain(data, run);
    GraphWindow dense(data, run);
    show_on(plain, "a-plain", QSize(720, 520));
    show_on(dense, "b-dense", plain.size());
    ASSERT_EQ(plain.devicePixelRatioF(), 1);
    ASSERT_EQ(dense.devicePixelRatioF(), 2);
    const QSize plot = plain.canvas()->size();
    ASSERT_EQ(dense.canvas()->size(), plot) << "the same layout on either screen";
    ASSERT_EQ(plain.tools().view(), dense.tools().view());

    const RgbImage canvas = rgb_of(dense.canvas()->picture());
    EXPECT_EQ(canvas.width, plot.width() * 2);
    EXPECT_EQ(canvas.height, plot.height() * 2);
    if (qEnvironmentVariableIsSet("KEEP_PICTURES")) {
      dense.canvas()->picture().save(QString("one_drawing_%1.png").arg(graph.x.size()));
    }
    dense.hide();  // the other, modal, takes the keys again

    QTemporaryDir folder;
    const QString path = folder.filePath("graph.png");
    ASSERT_TRUE(plain.save(path)) << plain.messageText().toStdString();
    EXPECT_TRUE(png_file_pixels(path) == canvas) << "the saved PNG";

    plain.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&plain));
    QTest::keyClick(plain.canvas(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(rgb_of(QGuiApplication::clipboard()->image()) == canvas) << "the clipboard's";

    const std::optional<PlotPixels> terminal =
        draw_plot_pixels(data, plot.width() * 2, plot.height() * 2, 2);
    ASSERT_TRUE(terminal);
    const RgbImage kitty = kitty_pixels(kitty_image(*terminal, {80, 24}));
    EXPECT_TRUE(kitty == canvas) << "the kitty image";
  }
}

}  // namespace
}  // namespace potential
