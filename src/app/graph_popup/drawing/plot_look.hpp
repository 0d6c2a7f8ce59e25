// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>

// How a profile plot looks, wherever it is drawn: in the window, in its
// saved and copied images, and in the terminal's images.
namespace potential::plot_look {

// The curve and its sample markers.
inline const QColor curve_colour(31, 119, 180);
inline constexpr double curve_width = 1.6;
inline constexpr double sample_marker_outline = 1.2;
inline constexpr double sample_marker_size = 5;

// Samples are marked only up to this many points: beyond, markers would
// hide the line and slow every redraw.
inline constexpr int max_marked_samples = 2000;

inline const QColor grid_colour(226, 226, 226);
inline constexpr int grid_zero_line_darker = 115;  // percent, for QColor::darker
inline constexpr int tick_length_out = 3;

// The title above the plot, relative to the plot's font.
inline constexpr double title_font_scale = 1.3;

// At most this many round ticks along an axis.
inline constexpr int max_ticks = 8;

}  // namespace potential::plot_look
