// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/tools/save_formats.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <vector>

#include "app/graph_popup/scene/font_face.hpp"

namespace potential {

namespace {

// Keeps the save formats in one table, from which come the lookup by extension, the dialog's
// filters, the extension a filter adds and the text that refuses an unknown one. A row added to
// the table reaches all of these, and its place there is its place among the filters and in the
// refusal's list. The other functions need no table: they cut a path to its last part, check that
// part, or build a default name and a message about memory. Nothing here touches the file system
// or keeps state between calls.
struct FormatEntry {
  FileFormat format;
  SaveFilter filter;
  std::string_view other_suffix;  // another it is known by, if any
};

// The first row is also what suffix_for_filter falls back on, so another format put on top changes
// the extension an unknown filter adds.
constexpr FormatEntry formats[] = {
    {FileFormat::png, {"PNG image (*.png)", "png"}, ""},
    {FileFormat::jpeg, {"JPEG image (*.jpg *.jpeg)", "jpg"}, "jpeg"},
    {FileFormat::pdf, {"PDF document (*.pdf)", "pdf"}, ""},
    {FileFormat::svg, {"SVG drawing (*.svg)", "svg"}, ""},
    {FileFormat::csv, {"The points, comma-separated (*.csv)", "csv"}, ""},
    {FileFormat::tsv, {"The points, tab-separated (*.tsv *.txt)", "tsv"}, "txt"},
};

// Computed at compile time into static storage, so the span save_dialog_filters hands out stays
// valid for the whole run.
constexpr auto filters = [] {
  std::array<SaveFilter, std::size(formats)> all{};
  for (std::size_t i = 0; i < all.size(); ++i) {
    all[i] = formats[i].filter;
  }
  return all;
}();

// Folds A to Z by hand, so the process's locale has no say. The sizes are compared first because
// std::equal would read past the end of a shorter `b`.
bool same_letters(std::string_view a, std::string_view b) {
  const auto lower = [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [&](char p, char q) { return lower(p) == lower(q); });
}

// Encodes one code point in one to four bytes, without checking that it is a valid one. U+00D7
// takes the second branch: 0xc0 | 3 gives 0xc3 and 0x80 | 0x17 gives 0x97.
void append_utf8(std::string& text, char32_t character) {
  const auto byte = [&text](std::uint32_t value) { text += static_cast<char>(value); };
  const auto c = static_cast<std::uint32_t>(character);
  if (c < 0x80) {
    byte(c);
  } else if (c < 0x800) {
    byte(0xc0 | (c >> 6));
    byte(0x80 | (c & 0x3f));
  } else if (c < 0x10000) {
    byte(0xe0 | (c >> 12));
    byte(0x80 | ((c >> 6) & 0x3f));
    byte(0x80 | (c & 0x3f));
  } else {
    byte(0xf0 | (c >> 18));
    byte(0x80 | ((c >> 12) & 0x3f));
    byte(0x80 | ((c >> 6) & 0x3f));
    byte(0x80 | (c & 0x3f));
  }
}

// What cannot stand in a file name: a folder's separator on either kind of
// system, and the control characters (C0, DEL and C1).
bool unfit_for_a_name(char32_t c) {
  // Meant for decoded characters, not bytes: 0x80 to 0x9f also occur inside the UTF-8 of ordinary
  // letters.
  return c == U'/' || c == U'\\' || c < 0x20 || (c >= 0x7f && c <= 0x9f);
}

}  // namespace

std::optional<FileFormat> format_for_suffix(std::string_view suffix) {
  for (const FormatEntry& entry : formats) {
    // Without the test for an empty other suffix, an empty extension would match the PNG row
    // instead of giving nothing.
    if (same_letters(suffix, entry.filter.suffix) ||
        (!entry.other_suffix.empty() && same_letters(suffix, entry.other_suffix))) {
      return entry.format;
    }
  }
  return std::nullopt;
}

std::string_view suffix_of(std::string_view path) {
  // Either separator: a backslash in a name on this system is as rare as a
  // dot before it, and on Windows it is the separator.
  const std::size_t slash = path.find_last_of("/\\");
  // The folders are cut off first, so that "runs.v2/plot" has no extension rather than "v2/plot".
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
}

std::string unknown_format_text(std::string_view suffix) {
  // Every extension the window takes, the other names of a format after
  // its own.
  std::vector<std::string_view> suffixes;
  for (const FormatEntry& entry : formats) {
    suffixes.push_back(entry.filter.suffix);
    if (!entry.other_suffix.empty()) {
      suffixes.push_back(entry.other_suffix);
    }
  }
  std::string known;
  for (std::size_t i = 0; i < suffixes.size(); ++i) {
    // The first name gets no separator and the last gets " or "; testing for the first one first
    // keeps a list of one name right.
    known += i == 0 ? "" : i + 1 == suffixes.size() ? " or " : ", ";
    known.append(".").append(suffixes[i]);
  }
  const std::string named =
      suffix.empty() ? std::string("a name without an extension") : "." + std::string(suffix);
  return named + " is not a format this window writes; end the name in " + known;
}

std::span<const SaveFilter> save_dialog_filters() {
  return filters;
}

std::optional<std::string> file_name_problem(std::string_view path) {
  const std::size_t slash = path.find_last_of("/\\");
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  for (const char c : name) {
    // Where char is signed, the bytes of a non-ASCII letter are negative and would pass for
    // control characters without this cast.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) {
      return std::string("the name holds a control character (") +
             (c == '\n'   ? "a line break"
              : c == '\t' ? "a tab"
                          : "one that cannot be seen") +
             "), which no file name here may have";
    }
  }
  // Counts bytes, not letters: 255 pass, while 128 letters of two bytes each make 256 and are
  // refused.
  if (name.size() > longest_file_name) {
    return "the name is " + std::to_string(name.size()) + " bytes long, and a file's name may " +
           "have at most " + std::to_string(longest_file_name);
  }
  return std::nullopt;
}

std::string_view suffix_for_filter(std::string_view filter) {
  for (const FormatEntry& entry : formats) {
    if (filter == entry.filter.text) {
      return entry.filter.suffix;
    }
  }
  return formats[0].filter.suffix;
}

std::string with_filter_suffix(std::string_view path, std::string_view filter) {
  std::string named(path);
  // An extension already there is kept even if it is another format's: "plot.svg" stays so under
  // the PNG filter.
  if (suffix_of(path).empty()) {
    named.append(".").append(suffix_for_filter(filter));
  }
  return named;
}

std::string default_image_name(std::string_view title, int graph_number) {
  std::string name;
  for (const char32_t c : utf8_characters(title)) {
    append_utf8(name, unfit_for_a_name(c) ? U'_' : c);
  }
  return name + " (graph " + std::to_string(graph_number) + ").png";
}

std::string image_memory_text(int width, int height) {
  // Four bytes a pixel. Starting with 4.0 makes the whole product a double, so large sizes cannot
  // overflow an int: 1408 × 826 gives 4.652032, written as 4.7.
  const double megabytes = 4.0 * width * height / 1e6;
  // Written as the C locale writes it, whatever the process's locale.
  char amount[32];
  const auto written =
      std::to_chars(amount, amount + sizeof amount, megabytes, std::chars_format::fixed, 1);
  // std::to_chars writes no terminating null, so the text ends at written.ptr.
  return "its " + std::to_string(width) + " \u00d7 " + std::to_string(height) + " pixels need " +
         std::string(amount, written.ptr) + " MB of memory, which the system did not give";
}

}  // namespace potential
