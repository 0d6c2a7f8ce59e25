// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/window/toolkit_messages.hpp"

#include <gtest/gtest.h>

namespace potential {
namespace {

// Each row pairs a whole toolkit message with the single line expected from it, or nullopt where
// nothing is to be said. The first row covers both changes at once: the newline and tab between
// its two sentences become one space, and the raw escape and bell bytes become the visible text
// \x1b and \x07.
TEST(ToolkitMessages, BecomeOneEscapedLineOrNone) {
  struct Case {
    const char* message;
    std::optional<std::string> line;
  };
  const Case cases[] = {
      {"QApplication: invalid style override '\x1b]0;pwned\x07' passed, ignoring it.\n"
       "\tAvailable styles: Windows, Fusion",
       "QApplication: invalid style override '\\x1b]0;pwned\\x07' passed, ignoring it. "
       "Available styles: Windows, Fusion"},
      {"QPainter::begin: Paint device returned engine == 0, type: 3",
       "QPainter::begin: Paint device returned engine == 0, type: 3"},
      {"QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to '/tmp/runtime-root'", std::nullopt},
      {"QStandardPaths: wrong permissions on runtime directory /run/user/0, 0755 instead of 0700",
       std::nullopt},
      {"Bogus message code 0", std::nullopt},  // libjpeg, after a write that failed
      {"\n\n", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(toolkit_message_line(c.message), c.line) << c.message;
  }
}

// Here the input is one line, not a whole message. A trailing carriage return is dropped rather
// than escaped, a leading "potential: " is removed, and libpng's lines and blank ones give
// nullopt.
TEST(RawErrors, BecomeEscapedLinesOrNone) {
  struct Case {
    const char* line;
    std::optional<std::string> said;
  };
  const Case cases[] = {
      {"Maximum number of clients reached", "Maximum number of clients reached"},
      {"go away \x1b[2J\r", "go away \\x1b[2J"},
      {"potential: the Wayland library says: x", "the Wayland library says: x"},
      {"libpng error: Write Error", std::nullopt},
      {"libpng warning: iCCP: known incorrect sRGB profile", std::nullopt},
      {"   ", std::nullopt},
  };
  // EXPECT_EQ lets the later rows run after a mismatch, and the streamed input tells which row
  // failed.
  for (const Case& c : cases) {
    EXPECT_EQ(raw_error_line(c.line), c.said) << c.line;
  }
}

}  // namespace
}  // namespace potential
