// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/graph_popup/terminal/text_graph.hpp"

namespace potential {

// The character set for the text graphs: braille when the locale's codeset
// is UTF-8, plain ASCII otherwise. Asks the C library (setlocale and
// nl_langinfo) and leaves the process's locale as it found it; where the
// locale named in the environment is not installed, reads its name instead
// (charset_for_locale).
TextCharset terminal_charset();

// Braille for the codeset "UTF-8" (or "utf8", in any case), ASCII otherwise.
TextCharset charset_for_codeset(const char* codeset);

// The character set a locale's name asks for, from LC_ALL, LC_CTYPE and LANG
// in that order of precedence (the first one set wins): braille when it
// names UTF-8 (language_TERRITORY.UTF-8@modifier, or the bare codeset
// UTF-8, as SSH sessions from macOS send it), ASCII otherwise, "C" and unset
// included.
TextCharset charset_for_locale(const char* lc_all, const char* lc_ctype, const char* lang);

}  // namespace potential
