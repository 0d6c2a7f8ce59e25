#include "app/graph_popup/terminal/terminal_image.hpp"

#include <sixel/sixel.h>

#include <algorithm>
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

extern "C" int collect_sixel(char* data, int size, void* sink) {
  static_cast<std::string*>(sink)->append(data, static_cast<std::size_t>(size));
  return size;
}

}  // namespace

std::string sixel_image(const PlotPixels& image) {
  std::string encoded;
  sixel_output_t* output = nullptr;
  sixel_dither_t* dither = nullptr;
  // libsixel reads the pixels through a non-const pointer but does not
  // change them; a copy keeps that promise ours.
  std::vector<unsigned char> pixels = image.rgb;
  bool ok = SIXEL_SUCCEEDED(sixel_output_new(&output, collect_sixel, &encoded, nullptr)) &&
            SIXEL_SUCCEEDED(sixel_dither_new(&dither, SIXEL_PALETTE_MAX, nullptr));
  if (ok) {
    sixel_output_set_8bit_availability(output, 0);
    ok = SIXEL_SUCCEEDED(sixel_dither_initialize(dither, pixels.data(), image.width, image.height,
                                                 SIXEL_PIXELFORMAT_RGB888, SIXEL_LARGE_AUTO,
                                                 SIXEL_REP_AUTO, SIXEL_QUALITY_AUTO));
  }
  if (ok) {
    sixel_dither_set_diffusion_type(dither, SIXEL_DIFFUSE_NONE);
    ok = SIXEL_SUCCEEDED(sixel_encode(pixels.data(), image.width, image.height, 3, dither, output));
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
