// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/terminal/iterm_protocol.hpp"

#include <array>

#include "app/graph_popup/render/image_files.hpp"
#include "app/graph_popup/terminal/terminal_replies.hpp"

namespace potential {

namespace {

// XTVERSION: the terminal's name and version, as DCS >| text ST. Nothing
// else tells this protocol: it has no query of its own.
constexpr std::string_view version_query = "\x1b[>q";
constexpr std::string_view version_reply = ">|";
// Compared with the start of the reported text, so each entry must be spelled and cased as the
// terminal reports itself.
constexpr std::array<std::string_view, 2> showing_terminals = {"iTerm2", "WezTerm"};

// The image is shown once and dropped: zlib's fastest level.
constexpr int image_png_level = 1;

class ItermProtocol final : public ImageProtocol {
 public:
  std::string_view name() const override { return "iTerm2"; }
  std::string_view query() const override { return version_query; }

  std::optional<ImageOffer> offer(std::string_view replies) const override {
    for (const std::string_view version : control_strings(replies, version_reply)) {
      for (const std::string_view terminal : showing_terminals) {
        // A prefix is enough because the version follows the name; "wezterm" in lower case would
        // not match.
        if (version.starts_with(terminal)) {
          // The default offer will do: encode() ignores it, and no limits are read from the
          // replies.
          return ImageOffer{};
        }
      }
    }
    return std::nullopt;
  }

  bool fills_cells() const override { return true; }
  CursorAfterImage cursor_after() const override { return CursorAfterImage::varies; }

  bool encode(PictureView picture, ImageCells cells, const ImageOffer&,
              ImagePartSink& sink) const override {
    // The header gives the PNG's size ahead of its data, so the image is built whole before the
    // sink gets any of it.
    return hand_over_whole(iterm_image(picture, cells), sink);
  }

  std::string_view closing() const override { return iterm_closing; }
};

}  // namespace

std::string iterm_image(PictureView picture, ImageCells cells) {
  const std::string png = png_file(picture, image_png_level);
  // With zero or negative cells there is no area to stretch over, so the result is empty, as for a
  // failed PNG.
  if (png.empty() || cells.columns <= 0 || cells.rows <= 0) {
    return {};
  }
  std::string image = "\x1b]1337;File=inline=1;size=";
  // The size counts the PNG's bytes before base64: 3000 for a file sent as 4000 characters.
  append_number(image, static_cast<long>(png.size()));
  image += ";width=";
  // A bare number means cells; pixels would need a "px" suffix.
  append_number(image, cells.columns);
  image += ";height=";
  append_number(image, cells.rows);
  // The colon ends the arguments; the data must follow it directly.
  image += ";preserveAspectRatio=0:";
  image += base64(png);
  image += iterm_closing;
  return image;
}

const ImageProtocol& iterm_protocol() {
  static const ItermProtocol protocol;
  return protocol;
}

}  // namespace potential
