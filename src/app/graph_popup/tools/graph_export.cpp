// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/tools/graph_export.hpp"

#include "app/graph_popup/plotting/number_text.hpp"
#include "app/graph_popup/tools/tool_look.hpp"
#include "app/process/system_folders.hpp"
#include "app/process/whole_file.hpp"

namespace potential {

namespace {

ExportOutcome not_saved(const std::string& path, const std::string& why) {
  return {false, "Could not save " + path + ": " + why};
}

}  // namespace

// Counting before the number is taken makes the first graph of a run number 1. The tools and the
// run state are held by reference and must outlive the exporter; the image functions are copied.
GraphExporter::GraphExporter(const PlotTools& tools, RunState& run, const ImageMaking& images)
    : tools_(tools), run_(run), images_(images), graph_number_(++run.graphs_shown) {}

std::string GraphExporter::pointsText() const {
  return points_as_text(tools_.samples().x(), tools_.samples().y());
}

// Any format other than CSV gets the tab-separated text without a header, so save() asks
// holds_points() before coming here.
std::string GraphExporter::pointsFile(FileFormat format) const {
  if (format == FileFormat::csv) {
    return "x,y\n" + points_as_text(tools_.samples().x(), tools_.samples().y(), ',');
  }
  return pointsText();
}

PointsCopy GraphExporter::copyPoints() const {
  return {pointsText(),
          {true, "Copied " + std::to_string(tools_.samples().size()) +
                     " points to the clipboard: one line per point, x and y separated by a tab."}};
}

// Raster images grow with the screen's density: at a ratio of 2 they get twice saved_image_scale.
// Other formats keep the plot's own size.
double GraphExporter::imageScale(FileFormat format) const {
  return is_raster(format) ? tool_look::saved_image_scale * tools_.viewport().ratio : 1.0;
}

ImageCopy GraphExporter::copyImage() const {
  const PlotScene scene = tools_.imageScene(imageScale(FileFormat::png));
  std::optional<Picture> image = images_.picture(scene);
  if (!image) {
    return {std::nullopt,
            {false, "Could not copy the image: " + image_memory_text(scene.width, scene.height) +
                        "; the clipboard is as it was."}};
  }
  // The size is read before the picture is moved into the result, since the message is put
  // together after that move.
  const std::string size =
      std::to_string(image->width()) + " \u00d7 " + std::to_string(image->height());
  return {std::move(image),
          {true, "Copied the graph to the clipboard as an image of " + size + " pixels."}};
}

// Checks the name, then the extension, in the same order as save(), so both report the same
// problem first when a path has several.
std::optional<std::string> GraphExporter::saveProblem(const std::string& path) const {
  if (const std::optional<std::string> problem = file_name_problem(path)) {
    return problem;
  }
  const std::string_view suffix = suffix_of(path);
  if (!format_for_suffix(suffix)) {
    return unknown_format_text(suffix);
  }
  return whole_file_problem(path);
}

// The whole content is made in memory before the file is touched, so a drawing that fails leaves
// the disk alone.
ExportOutcome GraphExporter::save(const std::string& path) {
  if (const std::optional<std::string> problem = file_name_problem(path)) {
    // A name refused here goes through printable_path() before it is shown; the later messages use
    // the path as given, since it has passed this check.
    return not_saved(printable_path(path), *problem);
  }
  const std::string_view suffix = suffix_of(path);
  const std::optional<FileFormat> format = format_for_suffix(suffix);
  if (!format) {
    return not_saved(path, unknown_format_text(suffix));
  }
  std::string bytes;
  if (holds_points(*format)) {
    bytes = pointsFile(*format);
  } else {
    std::string error;
    std::optional<std::string> image =
        images_.file(tools_.imageScene(imageScale(*format)), *format, tools_.graph().title, error);
    if (!image) {
      return not_saved(path, error);
    }
    bytes = std::move(*image);
  }
  const FileWriteResult written = write_whole_file(path, bytes);
  if (!written.written) {
    return not_saved(path, written.error);
  }
  // Reached only after a successful write, so a failed save does not change where the next dialog
  // starts.
  run_.last_save_folder = absolute_folder_of(path);
  return {true, "Saved " + path};
}

SaveDialogStart GraphExporter::saveStart() const {
  return saveStart(home_places(), is_folder);
}

// Takes the places and the folder test as arguments, so the choice of start can be made without
// the real home folder; the overload above supplies the real ones.
SaveDialogStart GraphExporter::saveStart(const HomePlaces& places,
                                         const FolderTest& is_folder) const {
  return save_dialog_start(run_.last_save_folder, tools_.graph().title, graph_number_, places,
                           is_folder);
}

}  // namespace potential
