// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include "app/graph_popup/tools/graph_export.hpp"

struct HWND__;

// The Win32 side of the graph's export: the clipboard and the save dialog.
// What goes there, and what is said of it, is the exporter's.
namespace potential {

using WindowHandle = HWND__*;

// The points on the clipboard as Unicode text, a line per point.
ExportOutcome copy_points_to_clipboard(WindowHandle owner, const GraphExporter& exporter);
// The image on the clipboard, as a device-independent bitmap and as PNG;
// the clipboard is left as it was when the image cannot be made.
ExportOutcome copy_image_to_clipboard(WindowHandle owner, const GraphExporter& exporter);

// Asks for a name in the system's save dialog, then saves; nothing when the
// person cancelled. A name the graph cannot be saved under is refused with
// the reason in full, and the dialog opens again with the name kept to
// mend. The dialog offers the file type chosen last in the run, and
// remembers it. The dialog's library is loaded at the first save.
std::optional<ExportOutcome> ask_and_save(WindowHandle owner, GraphExporter& exporter,
                                          RunState& run);

}  // namespace potential
