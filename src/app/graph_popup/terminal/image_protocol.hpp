// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "app/graph_popup/render/picture.hpp"

namespace potential {

// What a terminal offers of one protocol, as its replies say: the largest
// image it takes (0 where it gave no limit) and its colour registers (0
// for full colour).
struct ImageOffer {
  int max_width = 0;
  int max_height = 0;
  int colours = 0;
};

// The cells an image is shown over, from the cursor at the top left.
struct ImageCells {
  int columns;
  int rows;
};

// Where the cursor is once the image is written.
enum class CursorAfterImage {
  unmoved,  // where the image began
  varies,   // on its last row or below it, by terminal and by the image's height
};

// Takes an image's parts as they are made; false once it will take no
// more (the write failed, or the program was stopped meanwhile).
class ImagePartSink {
 public:
  virtual bool take(std::string_view part) = 0;

 protected:
  ~ImagePartSink() = default;
};

// One way of showing images in a terminal: how it is asked about and
// how its replies show it offered, what it asks of the image's layout,
// its encoding, what closes an image cut off, and where it leaves the
// cursor. The backend, the layout and the query know protocols only
// through this.
class ImageProtocol {
 public:
  virtual std::string_view name() const = 0;

  // Sent with the other queries, before the device attributes, whose
  // reply closes the exchange; empty where those attributes tell.
  virtual std::string_view query() const = 0;
  // What `replies` (to all the queries) say is offered, nothing where the
  // protocol is not.
  virtual std::optional<ImageOffer> offer(std::string_view replies) const = 0;
  // Asked again once the window was resized, where the offer may follow
  // the window's size; empty where it cannot.
  virtual std::string_view query_after_resize() const { return {}; }

  // The image's height is a whole number of these rows of pixels.
  virtual int row_multiple() const { return 1; }
  // Whether the terminal scales the image to the cells it is given, so
  // that the rows it covers are known even where the cell size is a guess.
  virtual bool fills_cells() const = 0;
  virtual CursorAfterImage cursor_after() const = 0;

  // Encodes the picture for `cells` within `offer`, handing the parts to
  // `sink` as they are made, the first only once it is ready; false, with
  // nothing handed over, where the image cannot be made.
  virtual bool encode(PictureView picture, ImageCells cells, const ImageOffer& offer,
                      ImagePartSink& sink) const = 0;
  // What ends an image cut off between two parts or in the middle of one,
  // so that the terminal reads what follows as text again.
  virtual std::string_view closing() const = 0;

 protected:
  ~ImageProtocol() = default;
};

// The protocols, best first: where a terminal offers several, the first
// is used. Kitty's and iTerm2's carry every colour, sixels a palette.
std::span<const ImageProtocol* const> image_protocols();

// For an encoding made whole before it is written: hands `image` to the
// sink in one part; false, with nothing handed over, where it is empty
// (it could not be made).
bool hand_over_whole(const std::string& image, ImagePartSink& sink);

// Helpers the encodings share.
std::string base64(std::string_view bytes);
void append_number(std::string& text, long number);

}  // namespace potential
