// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The graph popup contract: how the program hands a profile to whatever
// draws it, and what comes back.
//
// The call is C-shaped on purpose (a title, two untyped arrays, a point count
// and a data-type code per array, an int status): it is the graph call this
// program was written against, and it stays that way, so that the profile
// display reads as the numerical code it is. Typed spans begin behind the
// contract, in the realisations.

namespace potential {

// Shows a titled XY graph of `number_of_points` points, joined in array
// order, and returns once the user has dismissed it. Each array holds
// elements of its data-type code. Returns graph_popup_shown (0) once the
// graph was shown and dismissed, a negative GraphPopupStatus when it could
// not be shown. The program passes XYGraphPopup; tests pass a recorder.
using GraphPopup = int (*)(const char* title, const void* x_values, const void* y_values,
                           int number_of_points, int x_data_type, int y_data_type);

// Said to the popup just before the program's last graph, so that where a
// graph is dismissed with a key (the terminal's prompt) the prompt can say
// that the key ends the program. A popup that is never told takes each
// graph for one of a series.
using LastGraphNotice = void (*)();

// The data-type code that says an array holds doubles. It is the only
// element type the popup draws.
inline constexpr int graph_data_double = 4;

// What a graph popup call returns.
enum GraphPopupStatus : int {
  graph_popup_shown = 0,
  graph_popup_null_argument = -1,
  graph_popup_no_points = -2,
  graph_popup_unknown_data_type = -3,
  graph_popup_output_failed = -4,
};

// What keeps a graph call's arguments from being drawn, found before
// anything is: a negative GraphPopupStatus, or 0 when nothing does.
int graph_call_problem(const char* title, const void* x_values, const void* y_values,
                       int number_of_points, int x_data_type, int y_data_type);

// A short explanation of a status, for the line the program writes when a
// graph could not be shown.
const char* describe_graph_popup_status(int status);

}  // namespace potential
