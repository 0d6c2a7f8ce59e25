// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/terminal/terminal_charset.hpp"

#include <cstdlib>
#include <string>
#include <string_view>

#include "app/process/terminal_window.hpp"

namespace potential {

namespace {

// Picks braille or ASCII for text graphs by whether the text encoding is UTF-8. terminal_charset
// goes by the codeset from terminal_codeset when there is one, else by the locale's name in the
// environment. Both ways end in is_utf8, which folds case by hand so that the current locale
// cannot change the answer.
bool is_utf8(std::string_view codeset) {
  std::string lower(codeset);
  for (char& c : lower) {
    c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
  return lower == "utf-8" || lower == "utf8";
}

bool names_utf8(std::string_view locale) {
  // language_TERRITORY.codeset@modifier, or the codeset alone.
  const std::string_view name = locale.substr(0, locale.find('@'));
  // "en_GB.UTF-8@euro" leaves "UTF-8"; a name without a dot is compared whole.
  const std::size_t dot = name.find('.');
  return is_utf8(dot == std::string_view::npos ? name : name.substr(dot + 1));
}

}  // namespace

TextCharset charset_for_codeset(const char* codeset) {
  return codeset != nullptr && is_utf8(codeset) ? TextCharset::braille : TextCharset::ascii;
}

TextCharset charset_for_locale(const char* lc_all, const char* lc_ctype, const char* lang) {
  for (const char* setting : {lc_all, lc_ctype, lang}) {
    // An empty variable counts as unset; the first non-empty one decides, even if a later one
    // names UTF-8.
    if (setting != nullptr && setting[0] != '\0') {
      return names_utf8(setting) ? TextCharset::braille : TextCharset::ascii;
    }
  }
  return TextCharset::ascii;
}

TextCharset terminal_charset() {
  if (const std::optional<std::string> codeset = terminal_codeset()) {
    return charset_for_codeset(codeset->c_str());
  }
  // Not installed here (common for locales forwarded over SSH).
  return charset_for_locale(std::getenv("LC_ALL"), std::getenv("LC_CTYPE"), std::getenv("LANG"));
}

}  // namespace potential
