#pragma once

#include "app/graph_popup/terminal/text_graph.hpp"

namespace potential {

// The character set the locale asks for, from LC_ALL, LC_CTYPE and LANG in
// that order of precedence (the first one set wins): braille when it names
// UTF-8, plain ASCII otherwise, "C" and unset included.
TextCharset charset_for_locale(const char* lc_all, const char* lc_ctype, const char* lang);

}  // namespace potential
