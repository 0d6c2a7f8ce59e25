// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/terminal/text_graph.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/graph_popup/plotting/plot_range.hpp"
#include "app/graph_popup/plotting/round_ticks.hpp"
#include "app/graph_popup/terminal/dot_canvas.hpp"

namespace potential {

namespace {

void append_braille_cell(std::string& line, const DotCanvas& canvas, int column, int row) {
  const unsigned bits = canvas.braille_bits(column, row);
  if (bits == 0) {
    line += ' ';
    return;
  }
  // U+2800 + bits, in UTF-8.
  line += static_cast<char>(0xE2);
  line += static_cast<char>(0xA0 | (bits >> 6));
  line += static_cast<char>(0x80 | (bits & 0x3F));
}

void append_ascii_cell(std::string& line, const DotCanvas& canvas, int column, int row) {
  line += canvas.any_in_cell(column, row) ? '*' : ' ';
}

// Everything that differs between the character sets: the dots in a cell,
// how a cell is written, and the axes' characters.
struct Glyphs {
  int dots_across;
  int dots_down;
  void (*append_cell)(std::string& line, const DotCanvas& canvas, int column, int row);
  const char* vertical;
  const char* y_tick;
  const char* horizontal;
  const char* x_tick;
  const char* corner;
};

const Glyphs braille_glyphs = {2, 4, append_braille_cell, "│", "┤", "─", "┬", "└"};
const Glyphs ascii_glyphs = {1, 1, append_ascii_cell, "|", "+", "-", "+", "+"};

// Code points in UTF-8 text; every character we draw is one column wide.
int columns_of(std::string_view text) {
  return static_cast<int>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

// The text cut to at most `columns` code points.
std::string_view first_columns(std::string_view text, int columns) {
  int seen = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && seen++ == columns) {
      return text.substr(0, i);
    }
  }
  return text;
}

void end_line(std::string& out, std::string line, int width) {
  line = std::string(first_columns(line, width));
  line.erase(line.find_last_not_of(' ') + 1);
  out += line;
  out += '\n';
}

// Lines that are not plot rows: the title above, the x axis and its labels
// below.
constexpr int lines_around_plot = 3;

// A y tick about every third row, and an x tick about every eighth column:
// a label needs a row to itself, and eight columns hold the widest usual
// label ("-0.125") with room between neighbours.
constexpr int rows_per_y_tick = 3;
constexpr int columns_per_x_tick = 8;

// Narrower than this, a plot is better without y labels than squeezed.
constexpr int least_plot_columns = 8;

// Where everything goes, in character cells: the title on the first line,
// then `rows` plot rows, then the x axis and its labels. The plot starts at
// column `left`, after the y labels (`label_width` wide, 0 when there is no
// room for them), a space and the y axis.
struct TextLayout {
  int width;
  int rows;
  RoundTicks y_ticks;
  int label_width;
  int left;
  int columns;
};

// A y tick about every third row, labelled at the left; the labels' width
// decides how many columns are left for the plot.
TextLayout lay_out(int width, int height, PlotRange y_range) {
  TextLayout layout{};
  layout.width = std::clamp(width, 1, max_text_columns);
  // Less the title, the x axis and its labels.
  layout.rows = std::max(2, std::min(height, max_text_lines) - lines_around_plot);
  layout.y_ticks =
      round_ticks(y_range.lower, y_range.upper, std::max(2, layout.rows / rows_per_y_tick + 1));
  for (double tick : layout.y_ticks.values) {
    layout.label_width =
        std::max(layout.label_width, columns_of(tick_label(tick, layout.y_ticks.step)));
  }
  layout.left = layout.label_width + 2;  // a space and the y axis after the labels
  if (layout.width - layout.left < least_plot_columns) {
    layout.label_width = 0;  // too narrow for labels: the axis alone
    layout.left = 1;
  }
  layout.columns = std::max(1, layout.width - layout.left);
  return layout;
}

// Dot 0 of a canvas is at its left and at its top.
enum class Direction { left_to_right, bottom_to_top };

// Maps a value in [lower, upper] to a dot index in [0, dots - 1].
int to_dot(double value, PlotRange range, int dots, Direction direction) {
  double fraction = fraction_in(value, range);
  if (direction == Direction::bottom_to_top) {
    fraction = 1.0 - fraction;
  }
  return static_cast<int>(std::lround(fraction * (dots - 1)));
}

// Joins the finite points in array order; a non-finite point breaks the
// curve.
void draw_curve(DotCanvas& canvas, std::span<const double> x, std::span<const double> y,
                PlotRange x_range, PlotRange y_range) {
  bool joined = false;
  int last_x = 0;
  int last_y = 0;
  for (std::size_t i = 0; i < x.size() && i < y.size(); ++i) {
    if (!std::isfinite(x[i]) || !std::isfinite(y[i])) {
      joined = false;
      continue;
    }
    const int dot_x = to_dot(x[i], x_range, canvas.width(), Direction::left_to_right);
    const int dot_y = to_dot(y[i], y_range, canvas.height(), Direction::bottom_to_top);
    if (joined) {
      canvas.line(last_x, last_y, dot_x, dot_y);
    } else {
      canvas.set(dot_x, dot_y);
    }
    last_x = dot_x;
    last_y = dot_y;
    joined = true;
  }
}

// A tick's label and the character row or column it stands at.
struct PlacedTick {
  std::string label;
  int cell;
};

std::vector<PlacedTick> place_ticks(const RoundTicks& ticks, PlotRange range, int dots,
                                    int dots_per_cell, Direction direction) {
  std::vector<PlacedTick> placed;
  for (double tick : ticks.values) {
    placed.push_back(
        {tick_label(tick, ticks.step), to_dot(tick, range, dots, direction) / dots_per_cell});
  }
  return placed;
}

const PlacedTick* tick_at(const std::vector<PlacedTick>& ticks, int cell) {
  const auto found = std::find_if(ticks.begin(), ticks.end(),
                                  [cell](const PlacedTick& tick) { return tick.cell == cell; });
  return found != ticks.end() ? &*found : nullptr;
}

// The title, centred over the plot.
void append_title(std::string& out, std::string_view title, const TextLayout& layout) {
  const int title_columns = columns_of(title);
  const int start = std::max(0, std::min(layout.left + (layout.columns - title_columns) / 2,
                                         layout.width - title_columns));
  end_line(out, std::string(start, ' ') + std::string(first_columns(title, layout.width)),
           layout.width);
}

// The plot rows: a y label where a tick falls, the y axis, then the cells.
void append_plot_rows(std::string& out, const DotCanvas& canvas, const TextLayout& layout,
                      const std::vector<PlacedTick>& y_ticks, const Glyphs& glyph) {
  for (int row = 0; row < layout.rows; ++row) {
    const PlacedTick* tick = tick_at(y_ticks, row);
    std::string line;
    if (layout.label_width > 0) {
      const std::string label = tick != nullptr ? tick->label : std::string();
      line += std::string(layout.label_width - columns_of(label), ' ') + label + ' ';
    }
    line += tick != nullptr ? glyph.y_tick : glyph.vertical;
    for (int column = 0; column < layout.columns; ++column) {
      glyph.append_cell(line, canvas, column, row);
    }
    end_line(out, line, layout.width);
  }
}

// The x axis with a mark at each tick, and the tick values under it; a
// label that would touch the previous one is left out.
void append_x_axis(std::string& out, const std::vector<PlacedTick>& x_ticks,
                   const TextLayout& layout, const Glyphs& glyph) {
  std::string axis(layout.left - 1, ' ');
  axis += glyph.corner;
  for (int column = 0; column < layout.columns; ++column) {
    axis += tick_at(x_ticks, column) != nullptr ? glyph.x_tick : glyph.horizontal;
  }
  end_line(out, axis, layout.width);

  std::string labels(static_cast<std::size_t>(layout.width), ' ');
  int free_from = 0;
  for (const PlacedTick& tick : x_ticks) {
    const int length = static_cast<int>(tick.label.size());
    const int start =
        std::min(std::max(layout.left + tick.cell - length / 2, 0), layout.width - length);
    if (start < free_from || start < 0) {
      continue;
    }
    labels.replace(static_cast<std::size_t>(start), tick.label.size(), tick.label);
    free_from = start + length + 1;
  }
  end_line(out, labels, layout.width);
}

}  // namespace

std::string render_text_graph(const GraphData& graph, int width, int height, TextCharset charset) {
  const Glyphs& glyph = charset == TextCharset::braille ? braille_glyphs : ascii_glyphs;
  const PlotRange x_range = padded_range(graph.x, axis_margin);
  const PlotRange y_range = padded_range(graph.y, axis_margin);
  const TextLayout layout = lay_out(width, height, y_range);

  DotCanvas canvas(layout.columns, layout.rows, glyph.dots_across, glyph.dots_down);
  draw_curve(canvas, graph.x, graph.y, x_range, y_range);

  std::string out;
  append_title(out, graph.title, layout);
  append_plot_rows(out, canvas, layout,
                   place_ticks(layout.y_ticks, y_range, canvas.height(), glyph.dots_down,
                               Direction::bottom_to_top),
                   glyph);
  const RoundTicks x_ticks =
      round_ticks(x_range.lower, x_range.upper, std::max(2, layout.columns / columns_per_x_tick));
  append_x_axis(
      out,
      place_ticks(x_ticks, x_range, canvas.width(), glyph.dots_across, Direction::left_to_right),
      layout, glyph);
  return out;
}

}  // namespace potential
