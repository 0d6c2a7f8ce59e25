// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup_contract.hpp"

namespace potential {

const char* describe_graph_popup_status(int status) {
  switch (status) {
    case graph_popup_shown:
      return "shown";
    case graph_popup_null_argument:
      return "the title or a data array is missing";
    case graph_popup_no_points:
      return "there are no points to draw";
    case graph_popup_unknown_data_type:
      return "the data are not of a type the graph can draw";
    case graph_popup_output_failed:
      return "the graph could not be written to standard output";
    default:
      return "the graph popup failed";
  }
}

}  // namespace potential
