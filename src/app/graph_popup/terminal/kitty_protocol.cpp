// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/terminal/kitty_protocol.hpp"

#include <algorithm>

#include "app/graph_popup/render/zlib_library.hpp"

namespace potential {

namespace {

// Kitty's graphics query: a one-pixel RGB image (f=24, AAAA) sent directly
// (t=d), which a terminal with the protocol only checks (a=q), answering
// with the query's id; the id tells its reply from any other.
constexpr std::string_view kitty_query = "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\";
constexpr std::string_view kitty_reply = "\x1b_Gi=31;OK\x1b\\";

class KittyProtocol final : public ImageProtocol {
 public:
  std::string_view name() const override { return "kitty"; }
  std::string_view query() const override { return kitty_query; }

  std::optional<ImageOffer> offer(std::string_view replies) const override {
    if (replies.find(kitty_reply) == std::string_view::npos) {
      return std::nullopt;
    }
    return ImageOffer{};
  }

  bool fills_cells() const override { return true; }
  CursorAfterImage cursor_after() const override { return CursorAfterImage::unmoved; }

  // Made whole, then written: zlib compresses the whole picture at once.
  bool encode(PictureView picture, ImageCells cells, const ImageOffer&,
              ImagePartSink& sink) const override {
    const std::optional<PlotPixels> pixels = rgb_pixels(picture);
    return hand_over_whole(pixels ? kitty_image(*pixels, cells) : std::string(), sink);
  }

  std::string_view closing() const override { return kitty_closing; }
};

}  // namespace

const ImageProtocol& kitty_protocol() {
  static const KittyProtocol protocol;
  return protocol;
}

std::string kitty_image(const PlotPixels& image, ImageCells cells) {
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
  if (cells.columns > 0 && cells.rows > 0) {
    keys += ",c=";
    append_number(keys, cells.columns);
    keys += ",r=";
    append_number(keys, cells.rows);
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
