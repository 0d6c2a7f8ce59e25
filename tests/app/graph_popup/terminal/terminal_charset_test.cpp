// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/terminal/terminal_charset.hpp"

#include <gtest/gtest.h>

namespace potential {
namespace {

// The first setting that holds a value decides alone, so a UTF-8 in a later one cannot overrule
// it. Within that value the codeset is the part after the dot, or the whole value when it is a
// bare codeset, and an @modifier does not count: "nl_NL.UTF-8@euro" still gives braille.
TEST(TerminalCharset, BrailleOnlyWhenTheLocaleNamesUtf8) {
  struct Case {
    // Null here means the variable is not set. The three stand in order of precedence, which is
    // also the argument order.
    const char* lc_all;
    const char* lc_ctype;
    const char* lang;
    TextCharset charset;
  };
  const TextCharset braille = TextCharset::braille;
  const TextCharset ascii = TextCharset::ascii;
  const Case cases[] = {
      {nullptr, nullptr, "C.UTF-8", braille},
      {nullptr, nullptr, "en_GB.utf8", braille},
      {nullptr, nullptr, "nl_NL.UTF-8@euro", braille},
      {nullptr, nullptr, "C", ascii},
      {nullptr, nullptr, "POSIX", ascii},
      {nullptr, nullptr, "de_DE.ISO-8859-1", ascii},
      {nullptr, nullptr, nullptr, ascii},
      {"C", nullptr, "en_US.UTF-8", ascii},  // LC_ALL wins
      {"", "C.UTF-8", "C", braille},         // an empty setting counts as unset
      {nullptr, "C", "en_US.UTF-8", ascii},  // LC_CTYPE before LANG
      {nullptr, "UTF-8", nullptr, braille},  // the bare codeset, as SSH from macOS sends it
      {nullptr, "utf8", nullptr, braille},
      {nullptr, nullptr, "UTF-8@latin", braille},
      {nullptr, nullptr, "ISO-8859-1", ascii},
      {nullptr, nullptr, "en_US", ascii},
  };
  for (const Case& c : cases) {
    // Streaming a null char pointer is undefined, so an unset variable prints as "-"; an empty one
    // prints as nothing, which keeps the two apart.
    EXPECT_EQ(charset_for_locale(c.lc_all, c.lc_ctype, c.lang), c.charset)
        << (c.lc_all ? c.lc_all : "-") << " " << (c.lc_ctype ? c.lc_ctype : "-") << " "
        << (c.lang ? c.lang : "-");
  }
}

TEST(TerminalCharset, BrailleOnlyForTheUtf8Codeset) {
  EXPECT_EQ(charset_for_codeset("UTF-8"), TextCharset::braille);
  EXPECT_EQ(charset_for_codeset("utf8"), TextCharset::braille);
  EXPECT_EQ(charset_for_codeset("ANSI_X3.4-1968"), TextCharset::ascii);  // the C locale's
  EXPECT_EQ(charset_for_codeset("ISO-8859-15"), TextCharset::ascii);
  // With no codeset name the answer is ascii, as with three unset variables above.
  EXPECT_EQ(charset_for_codeset(nullptr), TextCharset::ascii);
}

}  // namespace
}  // namespace potential
