// SPDX-License-Identifier: GPL-3.0-or-later
// PNG, written here: the signature, a header chunk (8-bit RGB), the rows
// each behind its filter byte and compressed by zlib as one data chunk,
// and the end chunk.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/graph_popup/render/image_files.hpp"
#include "app/graph_popup/render/zlib_library.hpp"

namespace potential {

namespace {

enum Filter : std::uint8_t { none = 0, sub = 1, up = 2 };

void put_u32(std::string& out, std::uint32_t value) {
  out.push_back(static_cast<char>(value >> 24));
  out.push_back(static_cast<char>(value >> 16));
  out.push_back(static_cast<char>(value >> 8));
  out.push_back(static_cast<char>(value));
}

void put_chunk(std::string& out, const ZlibLibrary& zlib, const char (&type)[5],
               const std::string& data) {
  put_u32(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t start = out.size();
  out.append(type, 4);
  out += data;
  const auto* bytes = reinterpret_cast<const Bytef*>(out.data() + start);
  put_u32(out, static_cast<std::uint32_t>(zlib.crc(zlib.crc(0, nullptr, 0), bytes,
                                                   static_cast<uInt>(out.size() - start))));
}

std::string header_of(PictureView picture) {
  std::string header;
  put_u32(header, static_cast<std::uint32_t>(picture.width));
  put_u32(header, static_cast<std::uint32_t>(picture.height));
  header += '\x08';  // bits a sample
  header += '\x02';  // red, green, blue
  header += '\x00';  // deflate
  header += '\x00';  // the one filter method
  header += '\x00';  // not interlaced
  return header;
}

// A row's red, green and blue bytes.
void rgb_row(const std::uint32_t* pixels, int width, std::uint8_t* out) {
  for (int x = 0; x < width; ++x) {
    const std::uint32_t pixel = pixels[x];
    *out++ = red_of(pixel);
    *out++ = green_of(pixel);
    *out++ = blue_of(pixel);
  }
}

// A filtered byte's cost: its distance from zero, taken as signed.
int cost_of(std::uint8_t filtered) {
  return filtered < 128 ? filtered : 256 - filtered;
}

// Each row behind the filter that leaves the smallest sum of its bytes
// taken as signed, the usual guess at what compresses best: Sub where
// colours run along the row (lines, text), Up where rows repeat (the
// background, the grid's columns), None where neither helps.
std::vector<std::uint8_t> filtered_rows(PictureView picture) {
  const std::size_t row_bytes = static_cast<std::size_t>(picture.width) * 3;
  std::vector<std::uint8_t> out((row_bytes + 1) * static_cast<std::size_t>(picture.height));
  std::vector<std::uint8_t> above(row_bytes, 0);
  std::vector<std::uint8_t> row(row_bytes);
  for (int y = 0; y < picture.height; ++y) {
    rgb_row(picture.row(y), picture.width, row.data());
    long costs[3] = {0, 0, 0};
    for (std::size_t i = 0; i < row_bytes; ++i) {
      const std::uint8_t left = i >= 3 ? row[i - 3] : 0;
      costs[none] += cost_of(row[i]);
      costs[sub] += cost_of(static_cast<std::uint8_t>(row[i] - left));
      costs[up] += cost_of(static_cast<std::uint8_t>(row[i] - above[i]));
    }
    const Filter filter = costs[sub] < costs[none] && costs[sub] <= costs[up] ? sub
                          : costs[up] < costs[none]                           ? up
                                                                              : none;
    std::uint8_t* at = out.data() + static_cast<std::size_t>(y) * (row_bytes + 1);
    *at++ = filter;
    for (std::size_t i = 0; i < row_bytes; ++i) {
      const std::uint8_t left = i >= 3 ? row[i - 3] : 0;
      const std::uint8_t base = filter == sub ? left : filter == up ? above[i] : 0;
      at[i] = static_cast<std::uint8_t>(row[i] - base);
    }
    std::swap(above, row);
  }
  return out;
}

}  // namespace

std::string png_file(const Picture& picture) {
  return png_file(picture.view(), png_level);
}

std::string png_file(PictureView picture, int level) {
  const ZlibLibrary* zlib = zlib_library();
  if (zlib == nullptr || picture.pixels == nullptr || picture.width <= 0 || picture.height <= 0) {
    return {};
  }
  const std::vector<std::uint8_t> rows = filtered_rows(picture);
  uLongf packed_size = zlib->compress_bound(static_cast<uLong>(rows.size()));
  std::string packed(packed_size, '\0');
  if (zlib->compress(reinterpret_cast<Bytef*>(packed.data()), &packed_size, rows.data(),
                     static_cast<uLong>(rows.size()), level) != Z_OK) {
    return {};
  }
  packed.resize(packed_size);

  std::string file("\x89PNG\r\n\x1a\n", 8);
  put_chunk(file, *zlib, "IHDR", header_of(picture));
  put_chunk(file, *zlib, "IDAT", packed);
  put_chunk(file, *zlib, "IEND", {});
  return file;
}

}  // namespace potential
