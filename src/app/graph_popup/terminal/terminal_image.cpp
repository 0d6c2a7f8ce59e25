// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/terminal/terminal_image.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "app/graph_popup/render/zlib_library.hpp"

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

// A colour as its three bytes lie in memory, red in the lowest byte.
using Colour = std::uint32_t;

int channel(Colour colour, int which) {
  return static_cast<int>((colour >> (8 * which)) & 0xff);
}

// The image's pixels as colours. All but the last pixel are read four
// bytes at a time, the fourth (the next pixel's red) masked off.
class PixelColours {
 public:
  explicit PixelColours(const PlotPixels& image)
      : rgb_(image.rgb.data()), count_(image.rgb.size() / 3) {}

  Colour operator[](std::size_t pixel) const {
    const unsigned char* at = rgb_ + 3 * pixel;
    if (pixel + 1 < count_) {
      Colour four;
      std::memcpy(&four, at, sizeof four);
      return little_endian(four) & 0xffffff;
    }
    return static_cast<Colour>(at[0]) | static_cast<Colour>(at[1]) << 8 |
           static_cast<Colour>(at[2]) << 16;
  }
  std::size_t size() const { return count_; }

  // How many pixels from `pixel` on, up to `end`, have its colour. A run
  // of equal pixels is a span of bytes equal to itself one pixel on, which
  // memcmp compares many bytes at a time: a graph is mostly long runs.
  std::size_t run(std::size_t pixel, std::size_t end) const {
    constexpr std::size_t stride = 16;
    std::size_t length = 1;
    const unsigned char* at = rgb_ + 3 * pixel;
    while (pixel + length + stride <= end &&
           std::memcmp(at + 3 * (length - 1), at + 3 * length, 3 * stride) == 0) {
      length += stride;
    }
    const Colour colour = (*this)[pixel];
    while (pixel + length < end && (*this)[pixel + length] == colour) {
      ++length;
    }
    return length;
  }

 private:
  static Colour little_endian(Colour bytes) {
    if constexpr (std::endian::native == std::endian::big) {
      return __builtin_bswap32(bytes);
    }
    return bytes;
  }

  const unsigned char* rgb_;
  std::size_t count_;
};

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

// Colours as three arrays of channels, for the nearest-colour searches.
class ColourList {
 public:
  void push_back(Colour colour) {
    colours_.push_back(colour);
    for (int c = 0; c < 3; ++c) {
      channels_[c].push_back(channel(colour, c));
    }
  }
  std::size_t size() const { return colours_.size(); }
  Colour operator[](std::size_t k) const { return colours_[k]; }

  // The index of the colour nearest to `colour`, and its squared distance.
  std::pair<std::size_t, int> nearest(Colour colour) const {
    const int red = channel(colour, 0);
    const int green = channel(colour, 1);
    const int blue = channel(colour, 2);
    std::size_t best = 0;
    int best_distance = std::numeric_limits<int>::max();
    for (std::size_t k = 0; k < colours_.size(); ++k) {
      const int dr = red - channels_[0][k];
      const int dg = green - channels_[1][k];
      const int db = blue - channels_[2][k];
      const int distance = dr * dr + dg * dg + db * db;
      if (distance < best_distance) {
        best = k;
        best_distance = distance;
      }
    }
    return {best, best_distance};
  }

 private:
  std::vector<Colour> colours_;
  std::array<std::vector<int>, 3> channels_;
};

// The palette, and each colour of the image's index in it.
struct Palette {
  ColourList colours;
  ColourMap index_of;
};

// A graph has few colours that matter (the background, the curve, the
// text, the grid) and many rare shades where lines are smoothed. The
// chosen colours are kept exactly, the most frequent first, and each other
// shade takes the nearest of them: general quantisers would move the white
// background and the curve's blue for the sake of the shades.
Palette palette_of(const PixelColours& pixels, int colours) {
  // Neighbouring pixels mostly share a colour: each run is counted once.
  ColourMap frequency;
  for (std::size_t pixel = 0; pixel < pixels.size();) {
    const std::size_t run = pixels.run(pixel, pixels.size());
    frequency[pixels[pixel]] += static_cast<std::uint32_t>(run);
    pixel += run;
  }
  std::vector<std::pair<Colour, std::uint32_t>> by_frequency;
  frequency.for_each(
      [&](Colour colour, std::uint32_t count) { by_frequency.emplace_back(colour, count); });
  // Ties go by colour, so that the palette does not depend on the map's order.
  std::sort(by_frequency.begin(), by_frequency.end(), [](const auto& a, const auto& b) {
    return a.second != b.second ? a.second > b.second : a.first < b.first;
  });

  Palette palette;
  const auto registers = static_cast<std::size_t>(colours);
  std::vector<bool> chosen(by_frequency.size(), by_frequency.size() <= registers);
  if (by_frequency.size() > registers) {
    // More colours than registers: a colour close to a more frequent one
    // already chosen is left for it to stand in for, so that few registers
    // still cover the greys of the text and the grid, not only shades of
    // white. The fewer the registers, the farther apart the chosen colours.
    const int spread = 768 / colours;
    const int near = 3 * spread * spread;
    ColourList covering;
    for (std::size_t k = 0; k < by_frequency.size() && covering.size() < registers; ++k) {
      if (covering.size() == 0 || covering.nearest(by_frequency[k].first).second > near) {
        covering.push_back(by_frequency[k].first);
        chosen[k] = true;
      }
    }
    // Registers left over go to the most frequent of the others.
    for (std::size_t k = 0, kept = covering.size(); k < by_frequency.size() && kept < registers;
         ++k) {
      if (!chosen[k]) {
        chosen[k] = true;
        ++kept;
      }
    }
  }
  for (std::size_t k = 0; k < by_frequency.size(); ++k) {
    if (chosen[k]) {
      palette.index_of[by_frequency[k].first] = static_cast<std::uint32_t>(palette.colours.size());
      palette.colours.push_back(by_frequency[k].first);
    }
  }
  for (std::size_t k = 0; k < by_frequency.size(); ++k) {
    if (!chosen[k]) {
      const Colour colour = by_frequency[k].first;
      palette.index_of[colour] = static_cast<std::uint32_t>(palette.colours.nearest(colour).first);
    }
  }
  return palette;
}

// --- Sixels ---------------------------------------------------------------

constexpr int band_height = 6;  // a sixel is a column of six pixels
constexpr char first_sixel = '?';

// Sixel colours are percentages.
int percent(Colour colour, int which) {
  return (channel(colour, which) * 100 + 127) / 255;
}

// How many bytes from `bytes` on, up to `end`, equal the first, eight at
// a time where they can.
int same_bytes(const unsigned char* bytes, const unsigned char* end) {
  const unsigned char value = *bytes;
  const std::uint64_t eight = 0x0101010101010101ull * value;
  const unsigned char* at = bytes + 1;
  for (std::uint64_t word; end - at >= 8; at += 8) {
    std::memcpy(&word, at, sizeof word);
    if (word != eight) {
      break;
    }
  }
  while (at < end && *at == value) {
    ++at;
  }
  return static_cast<int>(at - bytes);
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
  const PixelColours pixels(image);
  Palette palette = palette_of(pixels, std::clamp(colours, 2, max_sixel_colours));
  const auto palette_size = static_cast<int>(palette.colours.size());

  // The start: pixels not drawn keep their colour (P2 = 1), square pixels
  // and the image's size (raster attributes), then the palette. A graph
  // takes about a byte for every ten pixels.
  std::string sixels;
  sixels.reserve(static_cast<std::size_t>(width) * height / 8 + 4096);
  sixels += "\x1bP0;1;0q\"1;1;";
  append_number(sixels, width);
  sixels += ';';
  append_number(sixels, height);
  for (int k = 0; k < palette_size; ++k) {
    sixels += '#';
    append_number(sixels, k);
    sixels += ";2;";
    const Colour colour = palette.colours[static_cast<std::size_t>(k)];
    append_number(sixels, percent(colour, 0));
    sixels += ';';
    append_number(sixels, percent(colour, 1));
    sixels += ';';
    append_number(sixels, percent(colour, 2));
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
      const std::size_t row_start = row_length * static_cast<std::size_t>(top + row);
      const auto bit = static_cast<unsigned char>(1 << row);
      for (int x = 0; x < width;) {
        const std::size_t pixel = row_start + static_cast<std::size_t>(x);
        const auto index = static_cast<std::size_t>(palette.index_of[pixels[pixel]]);
        unsigned char* column = columns.data() + row_length * index;
        const int start = x;
        x += static_cast<int>(pixels.run(pixel, row_start + row_length));
        for (int k = start; k < x; ++k) {
          column[k] |= bit;
        }
        if (last[index] < 0) {
          present.push_back(static_cast<int>(index));
        }
        first[index] = std::min(first[index], start);
        last[index] = std::max(last[index], x - 1);
      }
    }
    // Colours whose spans do not overlap share a pass along the band, the
    // gap between them skipped: fewer returns to the band's start ("$"),
    // and fewer skips from it. Each pass takes, from left to right, the
    // next colour that starts after the last one ends.
    std::sort(present.begin(), present.end(),
              [&](int a, int b) { return first[a] != first[b] ? first[a] < first[b] : a < b; });
    for (std::size_t left = present.size(), pass = 0; left > 0; ++pass) {
      if (pass > 0) {
        sixels += '$';  // back to the band's start, for the next pass
      }
      int x = 0;
      for (int& entry : present) {
        if (entry < 0 || first[entry] < x) {
          continue;
        }
        const auto colour = static_cast<std::size_t>(entry);
        append_repeated(sixels, first_sixel, first[colour] - x);
        sixels += '#';
        append_number(sixels, entry);
        unsigned char* column = columns.data() + row_length * colour;
        for (x = first[colour]; x <= last[colour];) {
          const int run = same_bytes(column + x, column + last[colour] + 1);
          append_repeated(sixels, static_cast<char>(first_sixel + column[x]), run);
          x += run;
        }
        std::fill(column + first[colour], column + last[colour] + 1, 0);
        first[colour] = width;
        last[colour] = -1;
        entry = -1;  // drawn
        --left;
      }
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
  const ZlibLibrary* zlib = zlib_library();
  if (zlib == nullptr) {
    return std::string();
  }
  // A graph is mostly runs of one colour: the fastest level compresses it
  // nearly as well as the best, at a fraction of the time.
  uLongf compressed_size = zlib->compress_bound(static_cast<uLong>(size));
  std::string compressed(compressed_size, '\0');
  if (zlib->compress(reinterpret_cast<Bytef*>(compressed.data()), &compressed_size,
                     image.rgb.data(), static_cast<uLong>(size), Z_BEST_SPEED) != Z_OK) {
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
