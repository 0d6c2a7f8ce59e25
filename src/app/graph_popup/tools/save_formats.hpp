// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace potential {

// The formats a graph is saved in, chosen by the file name's extension:
// images of the plot, and its points as text.
enum class FileFormat { png, jpeg, pdf, svg, csv, tsv };

inline bool holds_points(FileFormat format) {
  return format == FileFormat::csv || format == FileFormat::tsv;
}
inline bool is_raster(FileFormat format) {
  return format == FileFormat::png || format == FileFormat::jpeg;
}

// The format an extension names (png; jpg or jpeg; pdf; svg; csv; tsv or
// txt; in any case), or nothing for any other.
std::optional<FileFormat> format_for_suffix(std::string_view suffix);

// A path's extension: what follows the last dot of its file name (after
// the last '/' or '\'), or nothing.
std::string_view suffix_of(std::string_view path);

// Why a name is refused: ".bmp is not a format this window writes; end the
// name in .png, .jpg, .jpeg, .pdf, .svg, .csv, .tsv or .txt".
std::string unknown_format_text(std::string_view suffix);

// The most bytes a file's name (the last part of its path) may have on the
// file systems the program writes to.
inline constexpr std::size_t longest_file_name = 255;

// Why the file name the path ends in cannot be a name to save under, or
// nothing: a control character in it (a line break pasted with it, say),
// which would make a name no one can type or see, or more bytes than a
// file system's name may hold.
std::optional<std::string> file_name_problem(std::string_view path);

// The save dialog's filters, one per format, each with the extension it
// adds to a name that has none.
struct SaveFilter {
  std::string_view text;  // "PNG image (*.png)"
  std::string_view suffix;
};
std::span<const SaveFilter> save_dialog_filters();
// The extension a filter adds; the first filter's for one it does not know.
std::string_view suffix_for_filter(std::string_view filter);
// The name the dialog gave, with the chosen filter's extension where it has
// none (so the dialog can ask before replacing the file of that name).
std::string with_filter_suffix(std::string_view path, std::string_view filter);

// "<title> (graph N).png", with the characters that cannot stand in a file
// name ('/', '\' and control characters) replaced by '_', and bytes that
// are not UTF-8 by U+FFFD: each window of a run offers a name of its own.
std::string default_image_name(std::string_view title, int graph_number);

// "its 1408 × 826 pixels need 4.7 MB of memory, which the system did not
// give", for an image whose pixels could not be had.
std::string image_memory_text(int width, int height);

}  // namespace potential
