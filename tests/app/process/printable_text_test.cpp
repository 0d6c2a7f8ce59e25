// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/process/printable_text.hpp"

#include <gtest/gtest.h>

#include <string>

namespace potential {
namespace {

TEST(PrintableText, ControlAndNonAsciiBytesAreEscapedAndPrintableAsciiKept) {
  struct Case {
    std::string given;
    std::string shown;
  };
  const Case cases[] = {
      {":0", ":0"},
      {"localhost:10.0", "localhost:10.0"},
      {":1\x1b]0;owned\x07", ":1\\x1b]0;owned\\x07"},  // a terminal title change
      {"\x1b[2J\r\n", "\\x1b[2J\\x0d\\x0a"},           // clear screen, carriage return
      {std::string("a\0b", 3), "a\\x00b"},
      {"\x7f\x9b\xff", "\\x7f\\x9b\\xff"},  // DEL, the 8-bit CSI, a stray high byte
      {"C:\\x", "C:\\\\x"},                 // a backslash doubles, so escapes stay unambiguous
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(printable_text(c.given), c.shown);
  }
}

}  // namespace
}  // namespace potential
