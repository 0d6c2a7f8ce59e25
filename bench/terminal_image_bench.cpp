// SPDX-License-Identifier: GPL-3.0-or-later
// The terminal images, step by step, for the first profile drawn as on a
// terminal of 1200 x 800 pixels (120 x 40 cells of 10 x 20, less the
// prompt's line: 1200 x 780): drawing the plot (alone, and as the program
// draws its later images, into the memory of the one before), and encoding
// it as a sixel image (the program's encoder, from RGB bytes and from the
// picture's words as the program does, its palette alone, and libsixel
// given the same palette, as the program used to), for kitty (raw pixels
// with zlib) or for iTerm2 (a PNG).
// bench/terminal_image_timing.py times the whole program against gnuplot.
#include <benchmark/benchmark.h>
#include <sixel/sixel.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/graph_popup/render/plot_pixels.hpp"
#include "app/graph_popup/terminal/iterm_protocol.hpp"
#include "app/graph_popup/terminal/kitty_protocol.hpp"
#include "app/graph_popup/terminal/sixel_protocol.hpp"
#include "app/grid.hpp"

namespace {

constexpr int image_width = 1200;
constexpr int image_height = 780;

struct Profile {
  std::array<double, 100> x;
  std::array<double, 100> V;
};

const Profile& first_profile() {
  static const Profile profile = [] {
    potential::Grid grid;
    potential::sample_potential(grid);
    Profile p{};
    for (int i = 0; i < 100; ++i) {
      p.x[i] = grid.x[i];
      p.V[i] = grid.V[i][50];
    }
    return p;
  }();
  return profile;
}

potential::GraphData graph() {
  const Profile& p = first_profile();
  return {"V tegen x", p.x, p.V};
}

const potential::PlotPixels& plot() {
  static const potential::PlotPixels pixels =
      *potential::draw_plot_pixels(graph(), image_width, image_height);
  return pixels;
}

void BM_draw_plot_pixels(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(potential::draw_plot_pixels(graph(), image_width, image_height));
  }
}
BENCHMARK(BM_draw_plot_pixels)->Unit(benchmark::kMillisecond);

// As the program draws a terminal's later images: into the memory of the
// one before, the renderer's caches kept.
void BM_plot_image_drawer(benchmark::State& state) {
  potential::PlotImageDrawer drawer;
  for (auto _ : state) {
    benchmark::DoNotOptimize(drawer.draw(graph(), image_width, image_height));
  }
}
BENCHMARK(BM_plot_image_drawer)->Unit(benchmark::kMillisecond);

void BM_sixel_image(benchmark::State& state) {
  const potential::PlotPixels& pixels = plot();
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string sixel = potential::sixel_image(pixels);
    bytes = sixel.size();
    benchmark::DoNotOptimize(sixel);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_sixel_image)->Unit(benchmark::kMillisecond);

// From the picture's words, as the program makes its sixel images.
void BM_sixel_image_of_picture(benchmark::State& state) {
  potential::PlotImageDrawer drawer;
  const potential::PictureView picture = *drawer.draw(graph(), image_width, image_height);
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string sixel = potential::sixel_image(picture);
    bytes = sixel.size();
    benchmark::DoNotOptimize(sixel);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_sixel_image_of_picture)->Unit(benchmark::kMillisecond);

// Its first part alone: the picture read into runs, the palette chosen.
void BM_sixel_image_start(benchmark::State& state) {
  potential::PlotImageDrawer drawer;
  const potential::PictureView picture = *drawer.draw(graph(), image_width, image_height);
  for (auto _ : state) {
    potential::SixelImageParts parts(picture);
    benchmark::DoNotOptimize(parts.next());
  }
}
BENCHMARK(BM_sixel_image_start)->Unit(benchmark::kMillisecond);

// --- libsixel, as the program used it -----------------------------------

// The same palette as the program's with as many registers as colours,
// the 256 most frequent, the others as the nearest of those, made once:
// what is timed is libsixel's encoding.
struct Indexed {
  std::vector<unsigned char> palette;
  std::vector<unsigned char> indices;
};

Indexed indexed(const potential::PlotPixels& image) {
  const auto count = static_cast<std::size_t>(image.width) * image.height;
  auto colour = [&](std::size_t pixel) {
    const unsigned char* rgb = image.rgb.data() + 3 * pixel;
    return static_cast<std::uint32_t>(rgb[0]) << 16 | rgb[1] << 8 | rgb[2];
  };
  std::unordered_map<std::uint32_t, std::size_t> frequency;
  for (std::size_t pixel = 0; pixel < count; ++pixel) {
    ++frequency[colour(pixel)];
  }
  std::vector<std::pair<std::uint32_t, std::size_t>> order(frequency.begin(), frequency.end());
  std::sort(order.begin(), order.end(), [](auto& a, auto& b) { return a.second > b.second; });
  order.resize(std::min<std::size_t>(order.size(), 256));
  auto distance = [](std::uint32_t a, std::uint32_t b) {
    int sum = 0;
    for (const int shift : {16, 8, 0}) {
      const int d = static_cast<int>((a >> shift) & 0xff) - static_cast<int>((b >> shift) & 0xff);
      sum += d * d;
    }
    return sum;
  };
  std::unordered_map<std::uint32_t, unsigned char> index_of;
  Indexed result;
  for (const auto& [rgb, pixels] : order) {
    index_of[rgb] = static_cast<unsigned char>(result.palette.size() / 3);
    result.palette.insert(result.palette.end(),
                          {static_cast<unsigned char>(rgb >> 16),
                           static_cast<unsigned char>(rgb >> 8), static_cast<unsigned char>(rgb)});
  }
  for (const auto& [rgb, pixels] : frequency) {
    if (index_of.count(rgb) == 0) {
      std::size_t nearest = 0;
      for (std::size_t k = 1; k < order.size(); ++k) {
        if (distance(rgb, order[k].first) < distance(rgb, order[nearest].first)) {
          nearest = k;
        }
      }
      index_of[rgb] = static_cast<unsigned char>(nearest);
    }
  }
  for (std::size_t pixel = 0; pixel < count; ++pixel) {
    result.indices.push_back(index_of[colour(pixel)]);
  }
  return result;
}

extern "C" int collect(char* data, int size, void* sink) {
  static_cast<std::string*>(sink)->append(data, static_cast<std::size_t>(size));
  return size;
}

void BM_sixel_image_by_libsixel(benchmark::State& state) {
  const potential::PlotPixels& pixels = plot();
  Indexed image = indexed(pixels);
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string encoded;
    sixel_output_t* output = nullptr;
    sixel_dither_t* dither = nullptr;
    sixel_output_new(&output, collect, &encoded, nullptr);
    sixel_dither_new(&dither, static_cast<int>(image.palette.size() / 3), nullptr);
    sixel_output_set_8bit_availability(output, 0);
    sixel_dither_set_palette(dither, image.palette.data());
    sixel_dither_set_pixelformat(dither, SIXEL_PIXELFORMAT_PAL8);
    sixel_encode(image.indices.data(), pixels.width, pixels.height, 1, dither, output);
    sixel_dither_unref(dither);
    sixel_output_unref(output);
    bytes = encoded.size();
    benchmark::DoNotOptimize(encoded);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_sixel_image_by_libsixel)->Unit(benchmark::kMillisecond);

// --- Kitty --------------------------------------------------------------

void BM_kitty_image(benchmark::State& state) {
  const potential::PlotPixels& pixels = plot();
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string escapes = potential::kitty_image(pixels, {120, 39});
    bytes = escapes.size();
    benchmark::DoNotOptimize(escapes);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_kitty_image)->Unit(benchmark::kMillisecond);

// --- iTerm2 -------------------------------------------------------------

void BM_iterm_image(benchmark::State& state) {
  static potential::PlotImageDrawer drawer;
  const potential::PictureView picture = *drawer.draw(graph(), image_width, image_height);
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string escapes = potential::iterm_image(picture, {120, 39});
    bytes = escapes.size();
    benchmark::DoNotOptimize(escapes);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_iterm_image)->Unit(benchmark::kMillisecond);

}  // namespace
