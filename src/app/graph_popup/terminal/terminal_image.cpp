// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/terminal/terminal_image.hpp"

#include <sixel/sixel.h>

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

namespace potential {

namespace {

std::string base64(std::string_view bytes) {
  static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  text.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t left = bytes.size() - i;
    const unsigned group = static_cast<unsigned char>(bytes[i]) << 16 |
                           (left > 1 ? static_cast<unsigned char>(bytes[i + 1]) << 8 : 0) |
                           (left > 2 ? static_cast<unsigned char>(bytes[i + 2]) : 0);
    text += digits[(group >> 18) & 63];
    text += digits[(group >> 12) & 63];
    text += left > 1 ? digits[(group >> 6) & 63] : '=';
    text += left > 2 ? digits[group & 63] : '=';
  }
  return text;
}

// An image whose pixels are indices into a palette of at most 256 colours.
struct IndexedImage {
  std::vector<unsigned char> palette;  // red, green, blue for each colour
  std::vector<unsigned char> indices;  // one per pixel
};

std::uint32_t colour_at(const PlotPixels& image, std::size_t pixel) {
  const unsigned char* rgb = image.rgb.data() + 3 * pixel;
  return static_cast<std::uint32_t>(rgb[0]) << 16 | rgb[1] << 8 | rgb[2];
}

int distance(std::uint32_t a, std::uint32_t b) {
  int sum = 0;
  for (int shift : {16, 8, 0}) {
    const int d = static_cast<int>((a >> shift) & 0xff) - static_cast<int>((b >> shift) & 0xff);
    sum += d * d;
  }
  return sum;
}

// A graph has few colours that matter (the background, the curve, the
// text, the grid) and many rare shades where lines are smoothed. The 256
// most frequent colours are kept exactly, and each rarer shade takes the
// nearest of them: general quantisers would move the white background and
// the curve's blue for the sake of the shades.
IndexedImage with_palette(const PlotPixels& image) {
  const std::size_t count = static_cast<std::size_t>(image.width) * image.height;
  // Neighbouring pixels mostly share a colour: each run is counted once.
  std::unordered_map<std::uint32_t, std::size_t> frequency;
  for (std::size_t pixel = 0; pixel < count;) {
    const std::uint32_t colour = colour_at(image, pixel);
    std::size_t run = 1;
    while (pixel + run < count && colour_at(image, pixel + run) == colour) {
      ++run;
    }
    frequency[colour] += run;
    pixel += run;
  }
  std::vector<std::pair<std::uint32_t, std::size_t>> by_frequency(frequency.begin(),
                                                                  frequency.end());
  std::sort(by_frequency.begin(), by_frequency.end(),
            [](const auto& a, const auto& b) { return a.second > b.second; });
  by_frequency.resize(std::min<std::size_t>(by_frequency.size(), SIXEL_PALETTE_MAX));

  IndexedImage indexed;
  std::unordered_map<std::uint32_t, unsigned char> index_of;
  for (std::size_t k = 0; k < by_frequency.size(); ++k) {
    const std::uint32_t colour = by_frequency[k].first;
    index_of[colour] = static_cast<unsigned char>(k);
    indexed.palette.push_back(static_cast<unsigned char>(colour >> 16));
    indexed.palette.push_back(static_cast<unsigned char>(colour >> 8));
    indexed.palette.push_back(static_cast<unsigned char>(colour));
  }
  for (const auto& [colour, pixels] : frequency) {
    if (index_of.count(colour) == 0) {
      std::size_t nearest = 0;
      for (std::size_t k = 1; k < by_frequency.size(); ++k) {
        if (distance(colour, by_frequency[k].first) <
            distance(colour, by_frequency[nearest].first)) {
          nearest = k;
        }
      }
      index_of[colour] = static_cast<unsigned char>(nearest);
    }
  }
  indexed.indices.resize(count);
  std::uint32_t last_colour = 0;
  unsigned char last_index = 0;
  for (std::size_t pixel = 0; pixel < count; ++pixel) {
    const std::uint32_t colour = colour_at(image, pixel);
    if (pixel == 0 || colour != last_colour) {
      last_colour = colour;
      last_index = index_of[colour];
    }
    indexed.indices[pixel] = last_index;
  }
  return indexed;
}

extern "C" int collect_sixel(char* data, int size, void* sink) {
  static_cast<std::string*>(sink)->append(data, static_cast<std::size_t>(size));
  return size;
}

}  // namespace

std::string sixel_image(const PlotPixels& image) {
  IndexedImage indexed = with_palette(image);
  std::string encoded;
  sixel_output_t* output = nullptr;
  sixel_dither_t* dither = nullptr;
  const int colours = static_cast<int>(indexed.palette.size() / 3);
  bool ok = SIXEL_SUCCEEDED(sixel_output_new(&output, collect_sixel, &encoded, nullptr)) &&
            SIXEL_SUCCEEDED(sixel_dither_new(&dither, colours, nullptr));
  if (ok) {
    sixel_output_set_8bit_availability(output, 0);
    sixel_dither_set_palette(dither, indexed.palette.data());
    sixel_dither_set_pixelformat(dither, SIXEL_PIXELFORMAT_PAL8);
    ok = SIXEL_SUCCEEDED(
        sixel_encode(indexed.indices.data(), image.width, image.height, 1, dither, output));
  }
  if (dither != nullptr) {
    sixel_dither_unref(dither);
  }
  if (output != nullptr) {
    sixel_output_unref(output);
  }
  return ok ? encoded : std::string();
}

std::string kitty_image(std::string_view png) {
  constexpr std::size_t chunk = 4096;
  const std::string payload = base64(png);
  std::string escapes;
  for (std::size_t at = 0; at < payload.size() || at == 0; at += chunk) {
    const bool last = at + chunk >= payload.size();
    escapes += "\x1b_G";
    if (at == 0) {
      escapes += "a=T,f=100,q=2,";
    }
    escapes += last ? "m=0;" : "m=1;";
    escapes.append(payload, at, std::min(chunk, payload.size() - at));
    escapes += "\x1b\\";
    if (last) {
      break;
    }
  }
  return escapes;
}

}  // namespace potential
