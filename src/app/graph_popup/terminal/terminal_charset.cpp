#include "app/graph_popup/terminal/terminal_charset.hpp"

#include <string>
#include <string_view>

namespace potential {

namespace {

bool names_utf8(std::string_view locale) {
  // language_TERRITORY.codeset@modifier; only the codeset matters here.
  const std::size_t dot = locale.find('.');
  if (dot == std::string_view::npos) {
    return false;
  }
  std::string codeset(locale.substr(dot + 1, locale.find('@', dot) - dot - 1));
  for (char& c : codeset) {
    c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
  return codeset == "utf-8" || codeset == "utf8";
}

}  // namespace

TextCharset charset_for_locale(const char* lc_all, const char* lc_ctype, const char* lang) {
  for (const char* setting : {lc_all, lc_ctype, lang}) {
    if (setting != nullptr && setting[0] != '\0') {
      return names_utf8(setting) ? TextCharset::braille : TextCharset::ascii;
    }
  }
  return TextCharset::ascii;
}

}  // namespace potential
