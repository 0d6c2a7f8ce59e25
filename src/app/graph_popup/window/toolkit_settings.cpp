// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/window/toolkit_settings.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

#include "app/process/printable_text.hpp"

namespace potential {

namespace {

struct SaneRange {
  double lowest;
  double highest;
};

constexpr SaneRange scale_factors{0.25, 8.0};
constexpr SaneRange font_dpi{24.0, 768.0};
// What the toolkit takes on X without an Xft.dpi.
constexpr int toolkit_default_dpi = 96;

constexpr const char* checked_settings[] = {"QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS",
                                            "QT_FONT_DPI"};

// What makes the toolkit abort at a message.
constexpr const char* fatal_message_settings[] = {"QT_FATAL_WARNINGS", "QT_FATAL_CRITICALS"};

std::string_view trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) {
    return {};
  }
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// A whole number in the range; from_chars reads "nan" and "inf" as well,
// which the range then refuses.
bool in_range(std::string_view text, SaneRange range) {
  text = trimmed(text);
  double value = 0.0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && value >= range.lowest &&
         value <= range.highest;
}

std::string must_be_within(const char* subject, SaneRange range) {
  char limits[80];
  std::snprintf(limits, sizeof limits, "%s must be between %g and %g", subject, range.lowest,
                range.highest);
  return limits;
}

// "2", or one factor per screen, by order or by name: "1;2", "DP-1=1.5,HDMI-1=2".
bool screen_factors_in_range(std::string_view list) {
  if (trimmed(list).empty()) {
    return false;
  }
  while (!list.empty()) {
    const std::size_t end = list.find_first_of(";,");
    std::string_view entry = list.substr(0, end);
    const std::size_t equals = entry.find('=');
    if (equals != std::string_view::npos) {
      entry = entry.substr(equals + 1);
    }
    if (!in_range(entry, scale_factors)) {
      return false;
    }
    list = end == std::string_view::npos ? std::string_view() : list.substr(end + 1);
  }
  return true;
}

}  // namespace

std::optional<std::string> toolkit_setting_problem(std::string_view name, std::string_view value) {
  if (name == "QT_SCALE_FACTOR" && !in_range(value, scale_factors)) {
    return must_be_within("a scale factor", scale_factors);
  }
  if (name == "QT_SCREEN_SCALE_FACTORS" && !screen_factors_in_range(value)) {
    return must_be_within("each scale factor", scale_factors);
  }
  if (name == "QT_FONT_DPI" && !in_range(value, font_dpi)) {
    return must_be_within("a font DPI", font_dpi);
  }
  return std::nullopt;
}

// Xft.dpi as the toolkit reads it: a whole number, or failing that a
// number in any of the C library's spellings (1e9, 5000.0, 800.5), rounded;
// nothing for text that is no number, which it ignores.
std::optional<double> toolkit_dpi_reading(std::string_view value) {
  value = trimmed(value);
  if (!value.empty() && value.front() == '+') {
    value.remove_prefix(1);
  }
  long long whole = 0;
  const auto [whole_end, whole_error] =
      std::from_chars(value.data(), value.data() + value.size(), whole);
  if (whole_error == std::errc() && whole_end == value.data() + value.size()) {
    return double(whole);
  }
  double number = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
  if (error != std::errc() || end != value.data() + value.size()) {
    return std::nullopt;
  }
  return std::round(number);
}

std::optional<std::string> x_resources_dpi_problem(std::string_view value) {
  const std::optional<double> dpi = toolkit_dpi_reading(value);
  // What the toolkit does not take, or takes for no setting (zero or less),
  // needs no guard; anything else outside the range does, infinity and NaN
  // included.
  if (!dpi || *dpi <= 0 || (*dpi >= font_dpi.lowest && *dpi <= font_dpi.highest)) {
    return std::nullopt;
  }
  return must_be_within("a font DPI", font_dpi);
}

void drop_unusable_toolkit_settings(std::FILE* errors, const std::optional<std::string>& xft_dpi) {
  // The toolkit would end the program at its first warning or critical
  // message, with an abort and no word; here its messages are the
  // program's lines, and the program goes on.
  for (const char* name : fatal_message_settings) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') {
      std::fprintf(errors,
                   "potential: ignoring %s=\"%s\": the toolkit's messages are shown as lines "
                   "and end nothing\n",
                   name, printable_text(value).c_str());
      ::unsetenv(name);
    }
  }
  for (const char* name : checked_settings) {
    const char* value = std::getenv(name);
    if (value == nullptr) {
      continue;
    }
    if (const auto problem = toolkit_setting_problem(name, value)) {
      std::fprintf(errors, "potential: ignoring %s=\"%s\": %s\n", name,
                   printable_text(value).c_str(), problem->c_str());
      ::unsetenv(name);
    }
  }
  if (xft_dpi && std::getenv("QT_FONT_DPI") == nullptr) {
    if (const auto problem = x_resources_dpi_problem(*xft_dpi)) {
      std::fprintf(errors,
                   "potential: ignoring Xft.dpi \"%s\" from the X resources: %s; using %d\n",
                   printable_text(*xft_dpi).c_str(), problem->c_str(), toolkit_default_dpi);
      ::setenv("QT_FONT_DPI", std::to_string(toolkit_default_dpi).c_str(), 1);
    }
  }
}

}  // namespace potential
