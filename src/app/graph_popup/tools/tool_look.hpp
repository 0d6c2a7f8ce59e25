// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// How the window's tools answer, whatever shell the window is: lengths in
// logical pixels (a screen's device pixel ratio makes more of them), the
// steps of the keys and the wheel. The plot's own look is in
// scene/plot_look.hpp.
namespace potential::tool_look {

// The readout names a sample only within this many pixels of the pointer.
inline constexpr double readout_reach = 20;

// A box that covers fewer pixels than this either way is a slip of the
// hand, not a zoom.
inline constexpr int smallest_zoom_box = 4;

// + and - zoom about the centre by this factor; Shift + arrow pans by this
// fraction of the view.
inline constexpr double key_zoom_factor = 1.25;
inline constexpr double key_pan_fraction = 0.1;

// Each notch of the wheel away from the person narrows the view to this
// share of its width, about the pointer; each towards the person widens it
// as much.
inline constexpr double wheel_notch_share = 0.85;

// Saved and copied images at twice the window's resolution, so that they
// stay sharp in documents.
inline constexpr double saved_image_scale = 2.0;

}  // namespace potential::tool_look
