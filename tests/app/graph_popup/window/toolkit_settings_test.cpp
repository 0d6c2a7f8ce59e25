// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/window/toolkit_settings.hpp"

#include <gtest/gtest.h>

namespace potential {
namespace {

TEST(ToolkitSettings, OnlySaneScaleFactorsAndFontDpiAreUsed) {
  struct Case {
    const char* name;
    const char* value;
    bool usable;
  };
  const Case cases[] = {
      {"QT_SCALE_FACTOR", "1", true},
      {"QT_SCALE_FACTOR", "1.5", true},
      {"QT_SCALE_FACTOR", " 2 ", true},
      {"QT_SCALE_FACTOR", "0.25", true},
      {"QT_SCALE_FACTOR", "8", true},
      {"QT_SCALE_FACTOR", "-1", false},  // crashed the toolkit
      {"QT_SCALE_FACTOR", "0", false},   // never mapped a window
      {"QT_SCALE_FACTOR", "nan", false},
      {"QT_SCALE_FACTOR", "inf", false},
      {"QT_SCALE_FACTOR", "1000", false},  // a 32767-pixel window
      {"QT_SCALE_FACTOR", "1,5", false},
      {"QT_SCALE_FACTOR", "", false},
      {"QT_SCALE_FACTOR", "two", false},
      {"QT_FONT_DPI", "96", true},
      {"QT_FONT_DPI", "192", true},
      {"QT_FONT_DPI", "100000", false},
      {"QT_FONT_DPI", "0", false},
      {"QT_SCREEN_SCALE_FACTORS", "2", true},
      {"QT_SCREEN_SCALE_FACTORS", "1;2", true},
      {"QT_SCREEN_SCALE_FACTORS", "DP-1=1.5,HDMI-1=2", true},
      {"QT_SCREEN_SCALE_FACTORS", "1;1000", false},
      {"QT_SCREEN_SCALE_FACTORS", "DP-1=-1", false},
      {"QT_SCREEN_SCALE_FACTORS", "", false},
      {"QT_SCALE_FACTOR_ROUNDING_POLICY", "Floor", true},  // not a size: not checked
  };
  for (const Case& c : cases) {
    EXPECT_EQ(!toolkit_setting_problem(c.name, c.value).has_value(), c.usable)
        << c.name << "=\"" << c.value << "\"";
  }
}

TEST(ToolkitSettings, TheProblemSaysWhatRangeIsSane) {
  EXPECT_EQ(toolkit_setting_problem("QT_SCALE_FACTOR", "-1"),
            "a scale factor must be between 0.25 and 8");
  EXPECT_EQ(toolkit_setting_problem("QT_FONT_DPI", "100000"),
            "a font DPI must be between 24 and 768");
}

TEST(ToolkitSettings, XftDpiIsGuardedLikeTheFontDpi) {
  struct Case {
    const char* value;
    bool usable;
  };
  const Case cases[] = {
      {"96", true},
      {"192", true},
      {"24", true},
      {"768", true},
      {"+120", true},
      {"99999", false},       // a window 32767 pixels square
      {"1000000000", false},  // no window at all
      {"10", false},
      {"23", false},
      {"769", false},
      // Other spellings, read as the toolkit reads them: rounded.
      {"1e9", false},     // no window after 30 s
      {"5000.0", false},  // 9 GB and 11 s of CPU
      {"800.5", false},
      {"96.0", true},
      {"143.7", true},
      {"23.6", true},  // 24
      {"768.4", true},
      {"768.5", false},  // 769
      {"1e2", true},
      {" 120 ", true},
      {"inf", false},
      {"nan", false},
      // What the toolkit ignores itself needs no guard.
      {"0", true},
      {"-5", true},
      {"abc", true},
      {"", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(!x_resources_dpi_problem(c.value).has_value(), c.usable) << c.value;
  }
}

}  // namespace
}  // namespace potential
