// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace potential {

// Why a toolkit setting from the environment cannot be used, or nothing
// when it can. The settings checked are the ones that size everything the
// toolkit draws: QT_SCALE_FACTOR and each factor in QT_SCREEN_SCALE_FACTORS
// (0.25 to 8), and QT_FONT_DPI (24 to 768). Outside those ranges the toolkit
// crashes, never shows the window, or makes it 32767 pixels square with
// gigabytes of buffers.
std::optional<std::string> toolkit_setting_problem(std::string_view name, std::string_view value);

// Why the Xft.dpi of an X display's resources (xrdb) cannot be used, or
// nothing when it can or the toolkit ignores it anyway (not a whole
// number above 0). The same range as QT_FONT_DPI: at 99999 the window was
// 32767 pixels square, at 10^9 it never came.
std::optional<std::string> x_resources_dpi_problem(std::string_view value);

// Removes from the environment, for this run only, each of those settings
// that cannot be used, and QT_FATAL_WARNINGS and QT_FATAL_CRITICALS (with
// which the toolkit would abort at its first message), and writes one line
// on `errors` for each. Called
// before the toolkit starts, which is when it reads them. An unusable
// Xft.dpi from the display's resources (given by the display probe) is
// overruled with QT_FONT_DPI=96, the size the toolkit uses without one,
// unless QT_FONT_DPI is set and usable, which overrules it anyway.
void drop_unusable_toolkit_settings(std::FILE* errors,
                                    const std::optional<std::string>& xft_dpi = std::nullopt);

}  // namespace potential
