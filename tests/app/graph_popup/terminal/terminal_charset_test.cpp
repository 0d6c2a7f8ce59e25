#include "app/graph_popup/terminal/terminal_charset.hpp"

#include <gtest/gtest.h>

namespace potential {
namespace {

TEST(TerminalCharset, BrailleOnlyWhenTheLocaleNamesUtf8) {
  struct Case {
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
  };
  for (const Case& c : cases) {
    EXPECT_EQ(charset_for_locale(c.lc_all, c.lc_ctype, c.lang), c.charset)
        << (c.lc_all ? c.lc_all : "-") << " " << (c.lc_ctype ? c.lc_ctype : "-") << " "
        << (c.lang ? c.lang : "-");
  }
}

}  // namespace
}  // namespace potential
