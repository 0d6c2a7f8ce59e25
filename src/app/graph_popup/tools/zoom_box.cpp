// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/tools/zoom_box.hpp"

#include <algorithm>
#include <cmath>

#include "app/graph_popup/tools/tool_look.hpp"

namespace potential {

namespace {

// The whole pixels from one position's to the other's, both counted.
double pixels_covered(double a, double b) {
  // Positions are floored to the pixel they lie in, and both ends count: 10.2 to 13.9 covers 10,
  // 11, 12 and 13, which is 4 and just enough for a box.
  return std::fabs(std::floor(b) - std::floor(a)) + 1;
}

}  // namespace

void ZoomBox::begin(PixelPoint at) {
  origin_ = at;
  corner_ = at;
}

void ZoomBox::extend(PixelPoint at) {
  if (origin_) {
    corner_ = at;
  }
}

std::optional<PixelRect> ZoomBox::finish(PixelPoint at) {
  if (!origin_) {
    return std::nullopt;
  }
  corner_ = at;
  // The box and its origin are copied before the reset, since rect() gives nothing without an
  // origin. The drawing ends here even when the box proves too small.
  const std::optional<PixelRect> box = rect();
  const PixelPoint from = *origin_;
  origin_.reset();
  if (pixels_covered(from.x, at.x) < tool_look::smallest_zoom_box ||
      pixels_covered(from.y, at.y) < tool_look::smallest_zoom_box) {
    return std::nullopt;
  }
  return box;
}

bool ZoomBox::cancel() {
  // Read before the reset, after which drawing() is false.
  const bool was = drawing();
  origin_.reset();
  return was;
}

std::optional<PixelRect> ZoomBox::rect() const {
  if (!origin_) {
    return std::nullopt;
  }
  return PixelRect{std::min(origin_->x, corner_.x), std::min(origin_->y, corner_.y),
                   std::max(origin_->x, corner_.x), std::max(origin_->y, corner_.y)};
}

}  // namespace potential
