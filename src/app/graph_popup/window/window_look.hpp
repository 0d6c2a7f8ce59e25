// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSize>

// How the Qt window is laid out around the plot (see scene/plot_look.hpp
// for the plot, tools/tool_look.hpp for how the tools answer).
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

// The pointer's coordinates stand at the right of the readout's line only
// with at least this gap after the sample's text.
inline constexpr int readout_pointer_gap = 16;

// The plot's focus frame: this wide, in the palette's highlight colour,
// around the plot (not over it, so images never carry it).
inline constexpr int plot_focus_frame = 2;
// A toolbar button's focus frame, in the same colour.
inline constexpr int button_focus_frame = 2;

// Where the toolkit cannot know a desktop's panels (Wayland), the window
// leaves this much of the screen's height free for one: GNOME's top bar
// and weston's are 32 pixels, KDE's panel 44.
inline constexpr int unknown_panel_room = 48;

// The save dialog's size, where the screen has room for it and this much
// to spare around it (for its frame).
inline const QSize save_dialog_size(860, 520);
inline constexpr int save_dialog_room = 60;

}  // namespace potential::window_look
