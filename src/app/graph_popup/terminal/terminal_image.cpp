// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/terminal/terminal_image.hpp"

#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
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

void append_number(std::string& text, long number) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
  text.append(digits, end);
}

// --- The palette ----------------------------------------------------------

using Colour = std::uint32_t;  // 0xRRGGBB

Colour colour_at(const unsigned char* rgb) {
  return static_cast<Colour>(rgb[0]) << 16 | static_cast<Colour>(rgb[1]) << 8 | rgb[2];
}

// A map from colours to numbers, open addressing: a plot holds a few
// thousand colours, and this is looked up once per run of pixels.
class ColourMap {
 public:
  ColourMap() : slots_(4096) {}

  std::uint32_t& operator[](Colour colour) {
    if (2 * (used_ + 1) > slots_.size()) {
      grow();
    }
    Slot& slot = slots_[find(colour)];
    if (slot.colour == empty) {
      slot.colour = colour;
      ++used_;
    }
    return slot.value;
  }

  template <typename Visit>
  void for_each(Visit visit) const {
    for (const Slot& slot : slots_) {
      if (slot.colour != empty) {
        visit(slot.colour, slot.value);
      }
    }
  }

 private:
  static constexpr Colour empty = 0xffffffff;  // not a 24-bit colour
  struct Slot {
    Colour colour = empty;
    std::uint32_t value = 0;
  };

  std::size_t find(Colour colour) const {
    const std::size_t mask = slots_.size() - 1;
    std::uint32_t hash = colour * 0x9e3779b1u;  // Fibonacci hashing, its high bits folded down
    hash ^= hash >> 16;
    std::size_t at = hash & mask;
    while (slots_[at].colour != empty && slots_[at].colour != colour) {
      at = (at + 1) & mask;
    }
    return at;
  }

  void grow() {
    std::vector<Slot> old(slots_.size() * 2);
    std::swap(old, slots_);
    for (const Slot& slot : old) {
      if (slot.colour != empty) {
        slots_[find(slot.colour)] = slot;
      }
    }
  }

  std::vector<Slot> slots_;
  std::size_t used_ = 0;
};

int distance(Colour a, Colour b) {
  int sum = 0;
  for (const int shift : {16, 8, 0}) {
    const int d = static_cast<int>((a >> shift) & 0xff) - static_cast<int>((b >> shift) & 0xff);
    sum += d * d;
  }
  return sum;
}

// An image whose pixels are indices into a palette.
struct IndexedImage {
  std::vector<Colour> palette;
  std::vector<unsigned char> indices;  // one per pixel
};

// A graph has few colours that matter (the background, the curve, the
// text, the grid) and many rare shades where lines are smoothed. The
// chosen colours are kept exactly, the most frequent first, and each other
// shade takes the nearest of them: general quantisers would move the white
// background and the curve's blue for the sake of the shades.
IndexedImage with_palette(const PlotPixels& image, int colours) {
  const std::size_t count = static_cast<std::size_t>(image.width) * image.height;
  const unsigned char* rgb = image.rgb.data();
  // Neighbouring pixels mostly share a colour: each run is counted once.
  ColourMap frequency;
  for (std::size_t pixel = 0; pixel < count;) {
    const Colour colour = colour_at(rgb + 3 * pixel);
    std::size_t run = 1;
    while (pixel + run < count && colour_at(rgb + 3 * (pixel + run)) == colour) {
      ++run;
    }
    frequency[colour] += static_cast<std::uint32_t>(run);
    pixel += run;
  }
  std::vector<std::pair<Colour, std::uint32_t>> by_frequency;
  frequency.for_each(
      [&](Colour colour, std::uint32_t pixels) { by_frequency.emplace_back(colour, pixels); });
  // Ties go by colour, so that the palette does not depend on the map's order.
  std::sort(by_frequency.begin(), by_frequency.end(), [](const auto& a, const auto& b) {
    return a.second != b.second ? a.second > b.second : a.first < b.first;
  });

  IndexedImage indexed;
  const auto registers = static_cast<std::size_t>(colours);
  std::vector<bool> chosen(by_frequency.size(), by_frequency.size() <= registers);
  if (by_frequency.size() > registers) {
    // More colours than registers: a colour close to a more frequent one
    // already chosen is left for it to stand in for, so that few registers
    // still cover the greys of the text and the grid, not only shades of
    // white. The fewer the registers, the farther apart the chosen colours.
    const int spread = 768 / colours;
    const int near = 3 * spread * spread;
    std::vector<Colour> covering;
    for (std::size_t k = 0; k < by_frequency.size() && covering.size() < registers; ++k) {
      const Colour colour = by_frequency[k].first;
      const bool far = std::all_of(covering.begin(), covering.end(),
                                   [&](Colour kept) { return distance(colour, kept) > near; });
      if (far) {
        covering.push_back(colour);
        chosen[k] = true;
      }
    }
    // Registers left over go to the most frequent of the others.
    for (std::size_t k = 0; k < by_frequency.size() && covering.size() < registers; ++k) {
      if (!chosen[k]) {
        covering.push_back(by_frequency[k].first);
        chosen[k] = true;
      }
    }
  }
  ColourMap index_of;
  for (std::size_t k = 0; k < by_frequency.size(); ++k) {
    if (chosen[k]) {
      index_of[by_frequency[k].first] = static_cast<std::uint32_t>(indexed.palette.size());
      indexed.palette.push_back(by_frequency[k].first);
    }
  }
  for (std::size_t k = 0; k < by_frequency.size(); ++k) {
    if (chosen[k]) {
      continue;
    }
    const Colour colour = by_frequency[k].first;
    std::size_t nearest = 0;
    for (std::size_t p = 1; p < indexed.palette.size(); ++p) {
      if (distance(colour, indexed.palette[p]) < distance(colour, indexed.palette[nearest])) {
        nearest = p;
      }
    }
    index_of[colour] = static_cast<std::uint32_t>(nearest);
  }

  indexed.indices.resize(count);
  Colour last_colour = 0;
  unsigned char last_index = 0;
  for (std::size_t pixel = 0; pixel < count; ++pixel) {
    const Colour colour = colour_at(rgb + 3 * pixel);
    if (pixel == 0 || colour != last_colour) {
      last_colour = colour;
      last_index = static_cast<unsigned char>(index_of[colour]);
    }
    indexed.indices[pixel] = last_index;
  }
  return indexed;
}

// --- Sixels ---------------------------------------------------------------

constexpr int band_height = 6;  // a sixel is a column of six pixels
constexpr char first_sixel = '?';

// Sixel colours are percentages.
int percent(Colour colour, int shift) {
  return (static_cast<int>((colour >> shift) & 0xff) * 100 + 127) / 255;
}

// `count` sixels of the same value: a repeat ("!count value") where that is
// shorter.
void append_repeated(std::string& sixels, char sixel, int count) {
  constexpr int shortest_repeat = 4;
  if (count >= shortest_repeat) {
    sixels += '!';
    append_number(sixels, count);
    sixels += sixel;
  } else {
    sixels.append(static_cast<std::size_t>(count), sixel);
  }
}

}  // namespace

std::string sixel_image(const PlotPixels& image, int colours) {
  const int width = image.width;
  const int height = image.height;
  if (width <= 0 || height <= 0 ||
      image.rgb.size() != 3 * static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
    return std::string();
  }
  const IndexedImage indexed = with_palette(image, std::clamp(colours, 2, max_sixel_colours));
  const auto palette_size = static_cast<int>(indexed.palette.size());

  // The start: pixels not drawn keep their colour (P2 = 1), square pixels
  // and the image's size (raster attributes), then the palette.
  std::string sixels = "\x1bP0;1;0q\"1;1;";
  append_number(sixels, width);
  sixels += ';';
  append_number(sixels, height);
  for (int k = 0; k < palette_size; ++k) {
    sixels += '#';
    append_number(sixels, k);
    sixels += ";2;";
    for (const int shift : {16, 8, 0}) {
      append_number(sixels, percent(indexed.palette[static_cast<std::size_t>(k)], shift));
      sixels += shift == 0 ? "" : ";";
    }
  }

  // Per band, the six-pixel columns of each colour it holds, and where in
  // the band that colour starts and ends.
  const auto row_length = static_cast<std::size_t>(width);
  std::vector<unsigned char> columns(static_cast<std::size_t>(palette_size) * row_length, 0);
  std::vector<int> first(static_cast<std::size_t>(palette_size), width);
  std::vector<int> last(static_cast<std::size_t>(palette_size), -1);
  std::vector<int> present;
  for (int top = 0; top < height; top += band_height) {
    present.clear();
    const int rows = std::min(band_height, height - top);
    for (int row = 0; row < rows; ++row) {
      const unsigned char* indices = indexed.indices.data() + row_length * (top + row);
      const auto bit = static_cast<unsigned char>(1 << row);
      for (int x = 0; x < width;) {
        const unsigned char colour = indices[x];
        unsigned char* column = columns.data() + row_length * colour;
        const int start = x;
        for (; x < width && indices[x] == colour; ++x) {
          column[x] |= bit;
        }
        if (last[colour] < 0) {
          present.push_back(colour);
        }
        first[colour] = std::min(first[colour], start);
        last[colour] = std::max(last[colour], x - 1);
      }
    }
    std::sort(present.begin(), present.end());
    for (std::size_t k = 0; k < present.size(); ++k) {
      const int colour = present[k];
      if (k > 0) {
        sixels += '$';  // back to the band's start, for the next colour
      }
      sixels += '#';
      append_number(sixels, colour);
      append_repeated(sixels, first_sixel, first[colour]);
      unsigned char* column = columns.data() + row_length * static_cast<std::size_t>(colour);
      for (int x = first[colour]; x <= last[colour];) {
        const unsigned char bits = column[x];
        int run = 1;
        while (x + run <= last[colour] && column[x + run] == bits) {
          ++run;
        }
        append_repeated(sixels, static_cast<char>(first_sixel + bits), run);
        x += run;
      }
      std::fill(column + first[colour], column + last[colour] + 1, 0);
      first[colour] = width;
      last[colour] = -1;
    }
    if (top + band_height < height) {
      sixels += '-';  // the next band
    }
  }
  sixels += sixel_closing;
  return sixels;
}

std::string kitty_image(const PlotPixels& image, KittyPlacement placement) {
  const std::size_t size = image.rgb.size();
  if (image.width <= 0 || image.height <= 0 ||
      size != 3 * static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height)) {
    return std::string();
  }
  // A graph is mostly runs of one colour: the fastest level compresses it
  // nearly as well as the best, at a fraction of the time.
  uLongf compressed_size = ::compressBound(static_cast<uLong>(size));
  std::string compressed(compressed_size, '\0');
  if (::compress2(reinterpret_cast<Bytef*>(compressed.data()), &compressed_size, image.rgb.data(),
                  static_cast<uLong>(size), Z_BEST_SPEED) != Z_OK) {
    return std::string();
  }
  compressed.resize(compressed_size);
  const std::string payload = base64(compressed);

  std::string keys = "a=T,f=24,o=z,s=";
  append_number(keys, image.width);
  keys += ",v=";
  append_number(keys, image.height);
  if (placement.columns > 0 && placement.rows > 0) {
    keys += ",c=";
    append_number(keys, placement.columns);
    keys += ",r=";
    append_number(keys, placement.rows);
  }
  keys += ",C=1,q=2,";

  constexpr std::size_t chunk = 4096;
  std::string escapes;
  escapes.reserve(payload.size() + payload.size() / chunk * 16 + 64);
  for (std::size_t at = 0;; at += chunk) {
    const bool last = at + chunk >= payload.size();
    escapes += "\x1b_G";
    if (at == 0) {
      escapes += keys;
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
