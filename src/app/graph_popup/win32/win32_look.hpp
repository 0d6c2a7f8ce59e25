// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// How the Win32 window is laid out around the plot, in pixels at 96 dots an
// inch, scaled by the monitor's DPI (see scene/plot_look.hpp for the plot,
// tools/tool_look.hpp for how the tools answer). The sizes are the Qt
// window's, so that the plot has the same room on every desktop.
namespace potential::win32_look {

inline constexpr int initial_width = 720;  // the client area
inline constexpr int initial_height = 520;
inline constexpr int minimum_width = 360;
inline constexpr int minimum_height = 260;

inline constexpr int content_margin = 8;
inline constexpr int row_spacing = 4;
inline constexpr int status_line_indent = 6;
inline constexpr int button_padding = 12;  // around a button's text, each side
inline constexpr int button_height = 26;
inline constexpr int button_spacing = 6;

// Room kept free around the window in the monitor's work area.
inline constexpr int work_area_room = 16;

inline constexpr double standard_dpi = 96.0;

}  // namespace potential::win32_look
