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

TEST(IsUtf8, TakesWellFormedTextOnly) {
  struct Case {
    std::string bytes;
    bool text;
  };
  const Case cases[] = {
      {"", true},
      {"/home/ann", true},
      {"/home/r\xc3\xa9ka", true},              // é
      {"\xe2\x88\x92 \xf0\x9f\x93\x88", true},  // − and a four-byte sign
      {"/home/h\xff", false},                   // a byte no text has
      {"\xc3", false},                          // cut short
      {"\xe2\x88", false},
      {"\x80"
       "abc",
       false},              // a continuation with no lead
      {"\xc0\xaf", false},  // '/' written long
      {"\xe0\x80\xaf", false},
      {"\xf0\x80\x80\xaf", false},
      {"\xed\xa0\x80", false},      // a surrogate
      {"\xf4\x90\x80\x80", false},  // beyond U+10FFFF
      {"\xf4\x8f\xbf\xbf", true},   // U+10FFFF itself
      {"\xe9t\xe9", false},         // Latin-1, as an old system might name it
  };
  for (const Case& c : cases) {
    EXPECT_EQ(is_utf8(c.bytes), c.text) << printable_text(c.bytes);
  }
}

}  // namespace
}  // namespace potential
