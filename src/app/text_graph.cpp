#include "app/text_graph.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/dot_canvas.hpp"
#include "app/plot_range.hpp"
#include "app/round_ticks.hpp"

namespace potential {

namespace {

struct Glyphs {
  int dots_across;
  int dots_down;
  const char* vertical;
  const char* y_tick;
  const char* horizontal;
  const char* x_tick;
  const char* corner;
};

const Glyphs braille_glyphs = {2, 4, "│", "┤", "─", "┬", "└"};
const Glyphs ascii_glyphs = {1, 1, "|", "+", "-", "+", "+"};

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

void append_braille(std::string& out, unsigned bits) {
  // U+2800 + bits, in UTF-8.
  out += static_cast<char>(0xE2);
  out += static_cast<char>(0xA0 | (bits >> 6));
  out += static_cast<char>(0x80 | (bits & 0x3F));
}

void end_line(std::string& out, std::string line, int width) {
  line = std::string(first_columns(line, width));
  line.erase(line.find_last_not_of(' ') + 1);
  out += line;
  out += '\n';
}

// Maps a value in [lower, upper] to a dot index in [0, dots - 1]; flipped
// for the y axis, whose dot 0 is at the top.
int to_dot(double value, PlotRange range, int dots, bool flipped) {
  double fraction = (value - range.lower) / (range.upper - range.lower);
  if (flipped) {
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
    const int dot_x = to_dot(x[i], x_range, canvas.width(), false);
    const int dot_y = to_dot(y[i], y_range, canvas.height(), true);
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
                                    int dots_per_cell, bool flipped) {
  std::vector<PlacedTick> placed;
  for (double tick : ticks.values) {
    placed.push_back(
        {tick_label(tick, ticks.step), to_dot(tick, range, dots, flipped) / dots_per_cell});
  }
  return placed;
}

const PlacedTick* tick_at(const std::vector<PlacedTick>& ticks, int cell) {
  const auto found = std::find_if(ticks.begin(), ticks.end(),
                                  [cell](const PlacedTick& tick) { return tick.cell == cell; });
  return found != ticks.end() ? &*found : nullptr;
}

// The plot rows: a y label where a tick falls, the y axis, then the cells.
void append_plot_rows(std::string& out, const DotCanvas& canvas, int rows, int columns,
                      const std::vector<PlacedTick>& y_ticks, int label_width, int width,
                      const Glyphs& glyph, TextCharset charset) {
  for (int row = 0; row < rows; ++row) {
    const PlacedTick* tick = tick_at(y_ticks, row);
    std::string line;
    if (label_width > 0) {
      const std::string label = tick != nullptr ? tick->label : std::string();
      line += std::string(label_width - columns_of(label), ' ') + label + ' ';
    }
    line += tick != nullptr ? glyph.y_tick : glyph.vertical;
    for (int column = 0; column < columns; ++column) {
      if (charset == TextCharset::braille) {
        const unsigned bits = canvas.braille_bits(column, row);
        if (bits != 0) {
          append_braille(line, bits);
        } else {
          line += ' ';
        }
      } else {
        line += canvas.any_in_cell(column, row) ? '*' : ' ';
      }
    }
    end_line(out, line, width);
  }
}

// The x axis with a mark at each tick, and the tick values under it; a
// label that would touch the previous one is left out.
void append_x_axis(std::string& out, const std::vector<PlacedTick>& x_ticks, int left, int columns,
                   int width, const Glyphs& glyph) {
  std::string axis(left - 1, ' ');
  axis += glyph.corner;
  for (int column = 0; column < columns; ++column) {
    axis += tick_at(x_ticks, column) != nullptr ? glyph.x_tick : glyph.horizontal;
  }
  end_line(out, axis, width);

  std::string labels(static_cast<std::size_t>(width), ' ');
  int free_from = 0;
  for (const PlacedTick& tick : x_ticks) {
    const int length = static_cast<int>(tick.label.size());
    const int start = std::min(std::max(left + tick.cell - length / 2, 0), width - length);
    if (start < free_from || start < 0) {
      continue;
    }
    labels.replace(static_cast<std::size_t>(start), tick.label.size(), tick.label);
    free_from = start + length + 1;
  }
  end_line(out, labels, width);
}

}  // namespace

std::string render_text_graph(std::string_view title, std::span<const double> x,
                              std::span<const double> y, int width, int height,
                              TextCharset charset) {
  const Glyphs& glyph = charset == TextCharset::braille ? braille_glyphs : ascii_glyphs;
  width = std::max(width, 1);
  const int rows = std::max(2, height - 3);  // less the title, the x axis and its labels
  const PlotRange x_range = padded_range(x, axis_margin);
  const PlotRange y_range = padded_range(y, axis_margin);

  // A y tick about every third row, labelled at the left; the labels' width
  // decides how many columns are left for the plot.
  const RoundTicks y_ticks = round_ticks(y_range.lower, y_range.upper, std::max(2, rows / 3 + 1));
  int label_width = 0;
  for (double tick : y_ticks.values) {
    label_width = std::max(label_width, columns_of(tick_label(tick, y_ticks.step)));
  }
  int left = label_width + 2;  // the labels, a space, the y axis
  if (width - left < 8) {
    label_width = 0;  // too narrow for labels: the axis alone
    left = 1;
  }
  const int columns = std::max(1, width - left);

  DotCanvas canvas(columns, rows, glyph.dots_across, glyph.dots_down);
  draw_curve(canvas, x, y, x_range, y_range);

  std::string out;
  // The title, centred over the plot.
  const int title_columns = columns_of(title);
  const int title_start =
      std::max(0, std::min(left + (columns - title_columns) / 2, width - title_columns));
  end_line(out, std::string(title_start, ' ') + std::string(first_columns(title, width)), width);

  append_plot_rows(out, canvas, rows, columns,
                   place_ticks(y_ticks, y_range, canvas.height(), glyph.dots_down, true),
                   label_width, width, glyph, charset);
  const RoundTicks x_ticks = round_ticks(x_range.lower, x_range.upper, std::max(2, columns / 8));
  append_x_axis(out, place_ticks(x_ticks, x_range, canvas.width(), glyph.dots_across, false), left,
                columns, width, glyph);
  return out;
}

}  // namespace potential
