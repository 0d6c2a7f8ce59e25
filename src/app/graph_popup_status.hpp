#pragma once

namespace potential {

// The data-type code that says an array passed to the graph popup holds
// doubles. It is the only element type the popup draws.
inline constexpr int graph_data_double = 4;

// What a graph popup call returns: 0 once the graph was shown and
// dismissed, a negative value when it could not be shown.
enum GraphPopupStatus : int {
  graph_popup_shown = 0,
  graph_popup_null_argument = -1,
  graph_popup_no_points = -2,
  graph_popup_unknown_data_type = -3,
  graph_popup_output_failed = -4,
};

// A short explanation of a status, for the line the program writes when a
// graph could not be shown.
const char* describe_graph_popup_status(int status);

}  // namespace potential
