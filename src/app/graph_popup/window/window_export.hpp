// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include "app/graph_popup/tools/graph_export.hpp"

class QWidget;

namespace potential {

// The Qt side of the graph's export: the clipboard and the save dialog.
// What goes there, and what is said of it, is the exporter's.

// The points on the clipboard as text.
ExportOutcome copy_points_to_clipboard(const GraphExporter& exporter);
// The image on the clipboard; the clipboard is left as it was when the
// image cannot be made.
ExportOutcome copy_image_to_clipboard(const GraphExporter& exporter);

// Asks for a name in the save dialog (a child of `window`), then saves;
// nothing when the person cancelled (or another client destroyed the
// dialog). A name the graph cannot be saved under is refused in the dialog
// itself, with the reason in full and the name kept to mend. The dialog
// starts with the file type chosen last in the run, and remembers it.
std::optional<ExportOutcome> ask_and_save(QWidget& window, GraphExporter& exporter, RunState& run);

}  // namespace potential
