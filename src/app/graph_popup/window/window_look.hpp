#pragma once

#include <QColor>
#include <QSize>

namespace potential::window_look {

// Sizes are in device-independent pixels: Qt scales them by the screen's
// factor.
inline const QSize initial_size(720, 520);
inline const QSize minimum_size(360, 260);

// The curve and its sample markers, the readout's marker, and the grid.
inline const QColor curve_colour(31, 119, 180);
inline constexpr double curve_width = 1.6;
inline constexpr double sample_marker_outline = 1.2;
inline constexpr double sample_marker_size = 5;

// Samples are marked only up to this many points.
inline constexpr int max_marked_samples = 2000;

inline const QColor readout_colour(214, 39, 40);
inline constexpr double readout_marker_outline = 2;
inline constexpr double readout_marker_size = 12;

inline const QColor grid_colour(226, 226, 226);
inline constexpr int grid_zero_line_darker = 115;  // percent, for QColor::darker
inline constexpr int tick_length_out = 3;

// The title above the plot, relative to the window's font.
inline constexpr double title_font_scale = 1.3;

// At most this many round ticks along an axis.
inline constexpr int max_ticks = 8;

// The readout names a sample only within this many pixels of the pointer.
inline constexpr double readout_reach = 20;

// A box smaller than this, in pixels, is taken for a slip, not a zoom.
inline constexpr int smallest_zoom_box = 4;

// + and - zoom about the centre by this factor; Shift + arrow pans by this
// fraction of the view.
inline constexpr double key_zoom_factor = 1.25;
inline constexpr double key_pan_fraction = 0.1;

// Saved images at twice the window's resolution, so they stay sharp in
// documents.
inline constexpr double saved_image_scale = 2.0;

}  // namespace potential::window_look
