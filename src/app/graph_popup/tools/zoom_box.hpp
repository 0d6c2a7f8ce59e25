// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include "app/graph_popup/plotting/pixel_space.hpp"

namespace potential {

// The zoom box: drawn from a press to the release, which chooses it, and
// armed or not (the Box tool, under which a plain left press draws one).
// Positions are the shell's logical pixels.
class ZoomBox {
 public:
  bool armed() const { return armed_; }
  void setArmed(bool armed) { armed_ = armed; }

  bool drawing() const { return origin_.has_value(); }
  void begin(PixelPoint at);
  void extend(PixelPoint at);
  // The box the release at `at` chooses; nothing for a slip of the hand
  // (one that covers fewer than tool_look::smallest_zoom_box pixels either
  // way), or when no box was being drawn.
  std::optional<PixelRect> finish(PixelPoint at);
  // Lets go of a box being drawn; false when none was.
  bool cancel();

  // The box as drawn so far, its corners in order (left above right, top
  // above bottom); nothing while none is drawn.
  std::optional<PixelRect> rect() const;

 private:
  bool armed_ = false;
  std::optional<PixelPoint> origin_;
  PixelPoint corner_{};
};

}  // namespace potential
