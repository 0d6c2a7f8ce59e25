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

// Removes from the environment, for this run only, each of those settings
// that cannot be used, and writes one line on `errors` for each. Called
// before the toolkit starts, which is when it reads them.
void drop_unusable_toolkit_settings(std::FILE* errors);

}  // namespace potential
