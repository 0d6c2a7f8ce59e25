// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/terminal/sixel_protocol.hpp"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <utility>
#include <vector>

#include "app/graph_popup/terminal/terminal_replies.hpp"

namespace potential {

namespace {

// --- The palette ----------------------------------------------------------

// A colour as its three bytes lie in memory, red in the lowest byte.
using Colour = std::uint32_t;

int channel(Colour colour, int which) {
  return static_cast<int>((colour >> (8 * which)) & 0xff);
}

// An image's pixels as colours, row by row, from RGB bytes. All but the
// image's last pixel are read four bytes at a time, the fourth (the next
// pixel's red) masked off.
class RgbColours {
 public:
  explicit RgbColours(const PlotPixels& image)
      : rgb_(image.rgb.data()), width_(image.width), height_(image.height) {}

  int width() const { return width_; }
  int height() const { return height_; }

  Colour at(int y, int x) const { return colour(index(y, x)); }

  // How many pixels from (x, y) on to the row's end have its colour. A run
  // of equal pixels is a span of bytes equal to itself one pixel on, which
  // memcmp compares many bytes at a time: a graph is mostly long runs.
  int run(int y, int x) const {
    constexpr int stride = 16;
    int length = 1;
    const unsigned char* at = rgb_ + 3 * index(y, x);
    while (x + length + stride <= width_ &&
           std::memcmp(at + 3 * (length - 1), at + 3 * length, 3 * stride) == 0) {
      length += stride;
    }
    const std::size_t first = index(y, x);
    const Colour same = colour(first);
    while (x + length < width_ && colour(first + static_cast<std::size_t>(length)) == same) {
      ++length;
    }
    return length;
  }

 private:
  std::size_t index(int y, int x) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
           static_cast<std::size_t>(x);
  }

  Colour colour(std::size_t pixel) const {
    const unsigned char* at = rgb_ + 3 * pixel;
    if (pixel + 1 < static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_)) {
      Colour four;
      std::memcpy(&four, at, sizeof four);
      return little_endian(four) & 0xffffff;
    }
    return static_cast<Colour>(at[0]) | static_cast<Colour>(at[1]) << 8 |
           static_cast<Colour>(at[2]) << 16;
  }

  static Colour little_endian(Colour bytes) {
    if constexpr (std::endian::native == std::endian::big) {
      return __builtin_bswap32(bytes);
    }
    return bytes;
  }

  const unsigned char* rgb_;
  int width_;
  int height_;
};

// The same from a picture's words (0xAARRGGBB): the colour is the word's
// red, green and blue, red lowest, whatever its alpha.
class WordColours {
 public:
  explicit WordColours(PictureView picture) : picture_(picture) {}

  int width() const { return picture_.width; }
  int height() const { return picture_.height; }

  Colour at(int y, int x) const { return colour(picture_.row(y)[x]); }

  // As RgbColours::run, the words compared many at a time; a run ends
  // where the alpha changes too, which leaves every pixel's colour as it
  // is.
  int run(int y, int x) const {
    constexpr int stride = 16;
    const std::uint32_t* at = picture_.row(y) + x;
    const int end = picture_.width - x;
    int length = 1;
    while (end - length >= stride &&
           std::memcmp(at + length - 1, at + length, sizeof *at * stride) == 0) {
      length += stride;
    }
    while (length < end && at[length] == at[0]) {
      ++length;
    }
    return length;
  }

 private:
  static Colour colour(std::uint32_t word) { return __builtin_bswap32(word) >> 8; }

  PictureView picture_;
};

// A map from colours to numbers, open addressing: a plot holds a few
// thousand colours, and this is looked up once per run of pixels.
class ColourMap {
 public:
  ColourMap() : slots_(4096) {}

  // Empty again, its slots kept.
  void clear() {
    std::fill(slots_.begin(), slots_.end(), Slot{});
    used_ = 0;
  }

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

// Colours in the order they were added, and by their red channel for the
// nearest-colour searches.
class ColourList {
 public:
  void push_back(Colour colour) {
    const Entry entry{channel(colour, 0), channel(colour, 1), channel(colour, 2), colours_.size()};
    by_red_.insert(std::upper_bound(by_red_.begin(), by_red_.end(), entry.red,
                                    [](int red, const Entry& e) { return red < e.red; }),
                   entry);
    colours_.push_back(colour);
  }
  std::size_t size() const { return colours_.size(); }
  Colour operator[](std::size_t k) const { return colours_[k]; }

  // The index of the colour nearest to `colour`, and its squared distance;
  // of equally near ones, the first added. The search goes out from the
  // colour's red both ways, and stops where the red alone is farther than
  // the nearest found.
  std::pair<std::size_t, int> nearest(Colour colour) const {
    const Entry wanted{channel(colour, 0), channel(colour, 1), channel(colour, 2), 0};
    std::size_t best = 0;
    int best_distance = std::numeric_limits<int>::max();
    const auto consider = [&](const Entry& entry) {
      const int distance = entry.distance(wanted);
      if (distance < best_distance || (distance == best_distance && entry.index < best)) {
        best = entry.index;
        best_distance = distance;
      }
    };
    const auto middle = std::lower_bound(by_red_.begin(), by_red_.end(), wanted.red,
                                         [](const Entry& e, int red) { return e.red < red; });
    for (auto up = middle; up != by_red_.end() && square(up->red - wanted.red) <= best_distance;
         ++up) {
      consider(*up);
    }
    for (auto down = middle;
         down != by_red_.begin() && square(wanted.red - std::prev(down)->red) <= best_distance;) {
      consider(*--down);
    }
    return {best, best_distance};
  }

 private:
  struct Entry {
    int red;
    int green;
    int blue;
    std::size_t index;  // in the order added

    int distance(const Entry& other) const {
      return square(red - other.red) + square(green - other.green) + square(blue - other.blue);
    }
  };
  static int square(int value) { return value * value; }

  std::vector<Colour> colours_;
  std::vector<Entry> by_red_;
};

// A run of pixels of one colour along a row: the colour as its number in
// the order the image first shows it, and how many pixels.
struct Run {
  std::uint32_t colour;
  std::uint32_t length;
};

// The image as the runs of its rows, row after row, and its colours with
// the pixels of each: read once, for the palette and for the sixels.
struct ImageRuns {
  std::vector<Run> runs;
  std::vector<Colour> colours;              // by number
  std::vector<std::uint32_t> pixel_counts;  // by number
};

// The image read into `image`, whose memory is reused, with `numbers` for
// each colour's number, plus one: 0 for one not seen yet.
template <typename Pixels>
void read_runs(const Pixels& pixels, ImageRuns& image, ColourMap& numbers) {
  image.runs.clear();
  image.colours.clear();
  image.pixel_counts.clear();
  numbers.clear();
  // Room for more runs than a graph has, which is only address space until
  // used: growing would copy them all, to memory touched anew.
  image.runs.reserve(static_cast<std::size_t>(pixels.width()) * pixels.height() / 8 +
                     static_cast<std::size_t>(pixels.height()));
  for (int y = 0; y < pixels.height(); ++y) {
    for (int x = 0; x < pixels.width();) {
      const auto length = static_cast<std::uint32_t>(pixels.run(y, x));
      const Colour colour = pixels.at(y, x);
      std::uint32_t& number = numbers[colour];
      if (number == 0) {
        image.colours.push_back(colour);
        image.pixel_counts.push_back(0);
        number = static_cast<std::uint32_t>(image.colours.size());
      }
      image.pixel_counts[number - 1] += length;
      image.runs.push_back({number - 1, length});
      x += static_cast<int>(length);
    }
  }
}

// The palette, and the index in it of each of the image's colours, by
// their numbers.
struct Palette {
  ColourList colours;
  std::vector<std::uint32_t> index_of;
};

// A graph has few colours that matter (the background, the curve, the
// text, the grid) and many rare shades where lines are smoothed. The
// chosen colours are kept exactly, the most frequent first, and each other
// shade takes the nearest of them: general quantisers would move the white
// background and the curve's blue for the sake of the shades.
Palette palette_of(const ImageRuns& image, int colours) {
  struct Counted {
    Colour colour;
    std::uint32_t pixels;
    std::uint32_t number;
  };
  std::vector<Counted> by_frequency;
  by_frequency.reserve(image.colours.size());
  for (std::size_t k = 0; k < image.colours.size(); ++k) {
    by_frequency.push_back(
        {image.colours[k], image.pixel_counts[k], static_cast<std::uint32_t>(k)});
  }
  // Ties go by colour, so that the palette does not depend on the image's order.
  std::sort(by_frequency.begin(), by_frequency.end(), [](const Counted& a, const Counted& b) {
    return a.pixels != b.pixels ? a.pixels > b.pixels : a.colour < b.colour;
  });

  Palette palette;
  palette.index_of.resize(by_frequency.size());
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
      if (covering.size() == 0 || covering.nearest(by_frequency[k].colour).second > near) {
        covering.push_back(by_frequency[k].colour);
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
      palette.index_of[by_frequency[k].number] = static_cast<std::uint32_t>(palette.colours.size());
      palette.colours.push_back(by_frequency[k].colour);
    }
  }
  for (std::size_t k = 0; k < by_frequency.size(); ++k) {
    if (!chosen[k]) {
      palette.index_of[by_frequency[k].number] =
          static_cast<std::uint32_t>(palette.colours.nearest(by_frequency[k].colour).first);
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

// The bit of a band's row set in `count` six-pixel columns from `columns`
// on, eight at a time where it can: a graph's runs are long.
void set_row_bit(unsigned char* columns, int count, unsigned char bit) {
  const std::uint64_t eight = 0x0101010101010101ull * bit;
  int k = 0;
  for (std::uint64_t word; count - k >= 8; k += 8) {
    std::memcpy(&word, columns + k, sizeof word);
    word |= eight;
    std::memcpy(columns + k, &word, sizeof word);
  }
  for (; k < count; ++k) {
    columns[k] |= bit;
  }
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

// Past this many bytes a part is handed over, at the end of a band.
constexpr std::size_t part_size = 8192;

}  // namespace

// What an image's encoding works in, kept for the next: the image's runs,
// the colours' numbers, per band the six-pixel columns of each colour it
// holds and where in the band that colour starts and ends, and the part
// being made.
struct SixelMemory::Buffers {
  ImageRuns image;
  ColourMap numbers;
  std::vector<unsigned char> columns;
  std::vector<int> first;
  std::vector<int> last;
  std::vector<int> present;
  std::string part;
};

SixelMemory::SixelMemory() : buffers_(std::make_unique<Buffers>()) {}
SixelMemory::~SixelMemory() = default;

// The palette, and the bands made from the image's runs in the memory.
struct SixelImageParts::Encoding {
  Encoding(int width, int height, SixelMemory::Buffers& memory, int colours)
      : width(width),
        height(height),
        image(memory.image),
        palette(palette_of(image, std::clamp(colours, 2, max_sixel_colours))),
        columns(memory.columns),
        first(memory.first),
        last(memory.last),
        present(memory.present),
        part(memory.part),
        run(image.runs.data()) {
    columns.assign(palette.colours.size() * static_cast<std::size_t>(width), 0);
    first.assign(palette.colours.size(), width);
    last.assign(palette.colours.size(), -1);
    part.clear();
  }

  void start();
  void band();

  int width;
  int height;
  const ImageRuns& image;
  Palette palette;
  std::vector<unsigned char>& columns;
  std::vector<int>& first;
  std::vector<int>& last;
  std::vector<int>& present;
  std::string& part;
  const Run* run;  // the next band's first
  int top = -1;    // the next band's top row; -1 before the start
};

// The start: pixels not drawn keep their colour (P2 = 1), square pixels
// and the image's size (raster attributes), then the palette.
void SixelImageParts::Encoding::start() {
  part += "\x1bP0;1;0q\"1;1;";
  append_number(part, width);
  part += ';';
  append_number(part, height);
  for (std::size_t k = 0; k < palette.colours.size(); ++k) {
    part += '#';
    append_number(part, static_cast<long>(k));
    part += ";2;";
    const Colour colour = palette.colours[k];
    append_number(part, percent(colour, 0));
    part += ';';
    append_number(part, percent(colour, 1));
    part += ';';
    append_number(part, percent(colour, 2));
  }
  top = 0;
}

void SixelImageParts::Encoding::band() {
  const auto row_length = static_cast<std::size_t>(width);
  present.clear();
  const int rows = std::min(band_height, height - top);
  for (int row = 0; row < rows; ++row) {
    const auto bit = static_cast<unsigned char>(1 << row);
    for (int x = 0; x < width; ++run) {
      const auto index = static_cast<std::size_t>(palette.index_of[run->colour]);
      unsigned char* column = columns.data() + row_length * index;
      const int start = x;
      x += static_cast<int>(run->length);
      set_row_bit(column + start, x - start, bit);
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
  for (std::size_t pass = 0; !present.empty(); ++pass) {
    if (pass > 0) {
      part += '$';  // back to the band's start, for the next pass
    }
    int x = 0;
    for (int& entry : present) {
      if (first[entry] < x) {
        continue;
      }
      const auto colour = static_cast<std::size_t>(entry);
      append_repeated(part, first_sixel, first[colour] - x);
      part += '#';
      append_number(part, entry);
      unsigned char* column = columns.data() + row_length * colour;
      for (x = first[colour]; x <= last[colour];) {
        const int length = same_bytes(column + x, column + last[colour] + 1);
        append_repeated(part, static_cast<char>(first_sixel + column[x]), length);
        x += length;
      }
      std::fill(column + first[colour], column + last[colour] + 1, 0);
      first[colour] = width;
      last[colour] = -1;
      entry = -1;  // drawn
    }
    std::erase(present, -1);  // the next pass looks only at what is left
  }
  top += band_height;
  part += top < height ? std::string_view("-") : sixel_closing;  // the next band, or the end
}

SixelImageParts::SixelImageParts(const PlotPixels& image, int colours)
    : own_memory_(std::make_unique<SixelMemory>()) {
  if (image.width > 0 && image.height > 0 &&
      image.rgb.size() ==
          3 * static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height)) {
    begin(RgbColours(image), colours, *own_memory_);
  }
}

SixelImageParts::SixelImageParts(PictureView picture, int colours)
    : own_memory_(std::make_unique<SixelMemory>()) {
  if (picture.pixels != nullptr && picture.width > 0 && picture.height > 0) {
    begin(WordColours(picture), colours, *own_memory_);
  }
}

SixelImageParts::SixelImageParts(PictureView picture, int colours, SixelMemory& memory) {
  if (picture.pixels != nullptr && picture.width > 0 && picture.height > 0) {
    begin(WordColours(picture), colours, memory);
  }
}

template <typename Pixels>
void SixelImageParts::begin(const Pixels& pixels, int colours, SixelMemory& memory) {
  SixelMemory::Buffers& buffers = *memory.buffers_;
  read_runs(pixels, buffers.image, buffers.numbers);
  encoding_ = std::make_unique<Encoding>(pixels.width(), pixels.height(), buffers, colours);
}

SixelImageParts::~SixelImageParts() = default;

std::string_view SixelImageParts::next() {
  if (!encoding_) {
    return {};
  }
  Encoding& encoding = *encoding_;
  encoding.part.clear();
  if (encoding.top < 0) {
    encoding.start();
    return encoding.part;
  }
  while (encoding.top < encoding.height && encoding.part.size() < part_size) {
    encoding.band();
  }
  return encoding.part;
}

namespace {

template <typename Image>
std::string whole_sixel_image(const Image& image, int colours) {
  SixelImageParts parts(image, colours);
  std::string sixels;
  for (std::string_view part = parts.next(); !part.empty(); part = parts.next()) {
    sixels += part;
  }
  return sixels;
}

}  // namespace

std::string sixel_image(const PlotPixels& image, int colours) {
  return whole_sixel_image(image, colours);
}

std::string sixel_image(PictureView picture, int colours) {
  return whole_sixel_image(picture, colours);
}

namespace {

// XTSMGRAPHICS, read (1) the current value of the colour registers (item 1)
// and of the largest sixel image (item 2); the reply repeats the item, then
// a status (0 for success) and the values.
constexpr std::string_view sixel_queries = "\x1b[?1;1;0S\x1b[?2;1;0S";
constexpr std::string_view sixel_geometry_query = "\x1b[?2;1;0S";
constexpr int sixel_colours_item = 1;
constexpr int sixel_geometry_item = 2;
// The device attribute that says a terminal draws sixels.
constexpr int sixel_attribute = 4;

class SixelProtocol final : public ImageProtocol {
 public:
  std::string_view name() const override { return "sixel"; }
  std::string_view query() const override { return sixel_queries; }
  std::string_view query_after_resize() const override { return sixel_geometry_query; }

  std::optional<ImageOffer> offer(std::string_view replies) const override {
    const std::optional<std::vector<int>> attributes = device_attributes(replies);
    // The first number is the terminal's class; the rest its attributes.
    if (!attributes || std::find(attributes->begin() + 1, attributes->end(), sixel_attribute) ==
                           attributes->end()) {
      return std::nullopt;
    }
    ImageOffer offer;
    for (const std::vector<int>& reply : reply_sequences(replies, private_reply_start, 'S')) {
      const bool success = reply.size() >= 3 && reply[1] == 0;
      if (success && reply[0] == sixel_colours_item) {
        offer.colours = reply[2];
      } else if (success && reply[0] == sixel_geometry_item && reply.size() == 4) {
        offer.max_width = reply[2];
        offer.max_height = reply[3];
      }
    }
    return offer;
  }

  int row_multiple() const override { return band_height; }
  bool fills_cells() const override { return false; }
  CursorAfterImage cursor_after() const override { return CursorAfterImage::varies; }

  // Written band by band as the bands are made, each part taken in by the
  // terminal while the next is made.
  bool encode(PictureView picture, ImageCells, const ImageOffer& offer,
              ImagePartSink& sink) const override {
    // Kept for the run, as the picture is: the next image is made in the
    // memory of this one.
    static SixelMemory memory;
    SixelImageParts parts(picture, offer.colours > 0 ? offer.colours : max_sixel_colours, memory);
    std::string_view part = parts.next();
    if (part.empty()) {
      return false;
    }
    for (; !part.empty() && sink.take(part); part = parts.next()) {
    }
    return true;
  }

  std::string_view closing() const override { return sixel_closing; }
};

}  // namespace

const ImageProtocol& sixel_protocol() {
  static const SixelProtocol protocol;
  return protocol;
}

}  // namespace potential
