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

// Samples are marked, and the line smoothed, only up to
// most_smooth_samples points (plotting/curve_look.hpp, which also says when
// a curve costs too much to smooth): beyond, markers would hide the line.

// The layer above QCustomPlot's own that holds the readout's marker alone,
// with a paint buffer of its own, so that a pointer move redraws only it.
inline constexpr char readout_layer[] = "readout";

inline const QColor grid_colour(226, 226, 226);
inline constexpr int grid_zero_line_darker = 115;  // percent, for QColor::darker
inline constexpr int tick_length_out = 3;

// The title above the plot, relative to the plot's font.
inline constexpr double title_font_scale = 1.3;

// At most this many round ticks along an axis.
inline constexpr int max_ticks = 8;

}  // namespace potential::plot_look
