// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

#include "app/graph_popup/render/picture.hpp"
#include "app/graph_popup/tools/image_making.hpp"
#include "app/graph_popup/tools/plot_tools.hpp"
#include "app/graph_popup/tools/save_formats.hpp"
#include "app/graph_popup/tools/save_start.hpp"

namespace potential {

// What the windows of one run share, which the shell keeps for the run:
// how many graphs there have been, so that each window offers a file name
// of its own, and the folder a graph was last saved to (UTF-8).
struct RunState {
  int graphs_shown = 0;
  std::string last_save_folder;
  std::string last_save_filter;  // the save dialog's file type chosen last
};

// What an export did, for the message line.
struct ExportOutcome {
  bool done;
  std::string message;
};

// The points for the clipboard, or the image, with what to say of it; the
// shell puts them there.
struct PointsCopy {
  std::string text;
  ExportOutcome outcome;
};
struct ImageCopy {
  std::optional<Picture> image;  // none: the clipboard is left as it was
  ExportOutcome outcome;
};

// The graph out of the window: its points and its image for the clipboard,
// and either in a file. Images carry the graph as it is shown (view, grid,
// marks) and leave out the overlay (the readout's ring, a zoom box): PNG
// and JPEG at tool_look::saved_image_scale times the window's device pixel
// ratio, PDF and SVG at the size the plot has on the screen.
class GraphExporter {
 public:
  // Counts one more graph in `run`.
  GraphExporter(const PlotTools& tools, RunState& run,
                const ImageMaking& images = rendered_images());

  int graphNumber() const { return graph_number_; }

  // One line per point in array order, "x<TAB>y", each number written so
  // that it reads back to the same double.
  std::string pointsText() const;
  // The points as a file: CSV with a header line, or tab-separated as on
  // the clipboard.
  std::string pointsFile(FileFormat format) const;
  PointsCopy copyPoints() const;
  ImageCopy copyImage() const;
  // The scale an image in the format is drawn at.
  double imageScale(FileFormat format) const;

  // Writes the graph in the format the name's extension asks for (`path`
  // in UTF-8, as the dialog gave it, and as the message shows it); the
  // file is written whole or not at all, and an old one is kept on
  // failure. A save remembers its folder for the run.
  ExportOutcome save(const std::string& path);
  // Why a save under `path` would be refused before anything is drawn or
  // written (its name, its extension, where it would go), in the words
  // save() would use after "Could not save …: "; nothing where it would be
  // tried. The save dialog asks while the name can still be mended.
  std::optional<std::string> saveProblem(const std::string& path) const;

  // Where the save dialog starts: the folder last saved to in this run,
  // else the home folder's rule, with this window's own name.
  SaveDialogStart saveStart() const;
  SaveDialogStart saveStart(const HomePlaces& places, const FolderTest& is_folder) const;

 private:
  const PlotTools& tools_;
  RunState& run_;
  ImageMaking images_;
  int graph_number_;
};

}  // namespace potential
