// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/graph_popup/scene/colour.hpp"

// How a profile plot looks, wherever it is drawn: in the window, in its
// saved and copied images, and in the terminal's images. Lengths are in
// pixels at scale 1 (a window on a screen of 96 dots an inch); the scene
// multiplies them by its scale.
namespace potential::plot_look {

inline constexpr Rgba background{255, 255, 255};
inline constexpr Rgba ink{0, 0, 0};  // axes, ticks and their labels, the title

// The curve and its sample markers: circles with a white inside.
inline constexpr Rgba curve_colour{31, 119, 180};
inline constexpr double curve_width = 1.6;
inline constexpr double sample_marker_outline = 1.2;
inline constexpr double sample_marker_size = 5;  // across
inline constexpr Rgba sample_marker_fill{255, 255, 255};

// Samples are marked, and the line smoothed, only up to
// most_smooth_samples points (plotting/curve_look.hpp, which also says when
// a curve costs too much to smooth): beyond, markers would hide the line.

// The grid at the major ticks, its lines through zero a little darker.
inline constexpr Rgba grid_colour{226, 226, 226};
inline constexpr Rgba grid_zero_colour = darker(grid_colour, 115);
inline constexpr double grid_width = 1;

// The axes: a line at the left and at the bottom of the plot, with ticks
// inside it and a little outside, minor ones between.
inline constexpr double axis_width = 1;
inline constexpr double tick_length_in = 5;
inline constexpr double tick_length_out = 3;
inline constexpr double sub_tick_length_in = 2;

// The lettering, in DejaVu Sans: 12 pixels is 9 points on such a screen.
inline constexpr double label_size = 12;
inline constexpr double title_size = 15.6;  // bold, 1.3 times the labels'

// Room around the parts, from the outside in: the title's row (room above
// and below it, and a gap before the plot), the tick labels' distance from
// their ticks, the room outside the labels, and the least room on each side
// of the plot.
inline constexpr double title_room = 2;
inline constexpr double title_gap = 5;
inline constexpr double tick_label_padding = 5;
inline constexpr double outer_padding = 5;
inline constexpr double least_margin = 15;

// At most this many round ticks along an axis.
inline constexpr int max_ticks = 8;

// The readout's ring around the sample it names.
inline constexpr Rgba readout_colour{214, 39, 40};
inline constexpr double readout_marker_outline = 2;
inline constexpr double readout_marker_size = 12;

// The marks pinned on the plot (M): squares, and their labels on a light
// ground, set clear of the curve.
inline constexpr Rgba mark_colour{106, 61, 154};
inline constexpr double mark_outline = 2;
inline constexpr double mark_size = 10;
inline constexpr Rgba mark_label_background{255, 255, 255, 220};
inline constexpr double mark_label_offset = 7;
inline constexpr double mark_label_padding_x = 2;
inline constexpr double mark_label_padding_y = 1;

// The zoom box while it is dragged: a light fill and a line round it.
inline constexpr Rgba zoom_box_fill{31, 119, 180, 40};
inline constexpr Rgba zoom_box_line{31, 119, 180, 200};
inline constexpr double zoom_box_width = 1;

}  // namespace potential::plot_look
