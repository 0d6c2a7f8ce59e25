// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QSize>

// How the graph window looks and answers, beyond the plot it draws (see
// drawing/plot_look.hpp).
namespace potential::window_look {

// Sizes are in device-independent pixels: Qt scales them by the screen's
// factor.
inline const QSize initial_size(720, 520);
inline const QSize minimum_size(360, 260);

// Room around the window's contents and between its rows, and at the ends
// of the status line, so that its text does not touch the window's edge.
inline constexpr int content_margin = 8;
inline constexpr int content_top_margin = 4;  // the toolbar has room of its own
inline constexpr int row_spacing = 4;
inline constexpr int status_line_indent = 6;

// The readout's marker around the sample it names.
inline const QColor readout_colour(214, 39, 40);
inline constexpr double readout_marker_outline = 2;
inline constexpr double readout_marker_size = 12;

// The marks pinned on the plot (M), and their labels: beside the point, on
// the side towards the middle of the plot, below it when it is within this
// many pixels of the plot's top.
inline const QColor mark_colour(106, 61, 154);
inline constexpr double mark_outline = 2;
inline constexpr double mark_size = 10;
inline const QColor mark_label_background(255, 255, 255, 220);
inline constexpr double mark_label_offset = 7;
inline constexpr int mark_label_room = 24;

// The pointer's coordinates stand at the right of the readout's line only
// with at least this gap after the sample's text.
inline constexpr int readout_pointer_gap = 16;

// The plot's focus frame: this wide, in the palette's highlight colour,
// around the plot (not over it, so images never carry it).
inline constexpr int plot_focus_frame = 2;

// The readout names a sample only within this many pixels of the pointer.
inline constexpr double readout_reach = 20;

// A box smaller than this, in pixels, is taken for a slip, not a zoom.
inline constexpr int smallest_zoom_box = 4;

// + and - zoom about the centre by this factor; Shift + arrow pans by this
// fraction of the view.
inline constexpr double key_zoom_factor = 1.25;
inline constexpr double key_pan_fraction = 0.1;

// The save dialog's size, where the screen has room for it and this much
// to spare around it (for its frame).
inline const QSize save_dialog_size(860, 520);
inline constexpr int save_dialog_room = 60;

// Saved and copied images at twice the window's resolution, so that they
// stay sharp in documents.
inline constexpr double saved_image_scale = 2.0;

}  // namespace potential::window_look
