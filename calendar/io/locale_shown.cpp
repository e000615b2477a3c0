#include "io/locale_shown.h"

#include <langinfo.h>

#include <cctype>
#include <clocale>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// The encoding that the name of the user's locale gives, as POSIX looks the
// name up for the character type: LC_ALL, LC_CTYPE, LANG, the first that is
// set and not empty. It is the part after the dot, before any modifier:
// "UTF-8" of "ru_RU.UTF-8" and of "sr_RS.UTF-8@latin"; empty where the name
// gives none ("ru_RU", "C").
std::string EncodingInLocaleName() {
  std::string_view name;
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') {
      name = value;
      break;
    }
  }
  const std::size_t dot = name.find('.');
  if (dot == std::string_view::npos) {
    return "";
  }
  const std::string_view encoding = name.substr(dot + 1);
  return std::string(encoding.substr(0, encoding.find('@')));
}

// Whether an encoding's name is UTF-8's, in any of the spellings in use:
// "UTF-8", "utf8", "UTF8".
bool IsUtf8(std::string_view encoding) {
  std::string name;
  for (const char c : encoding) {
    if (c != '-' && c != '_') {
      name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
  }
  return name == "utf8";
}

}  // namespace

Shown LocaleShown() {
  std::string codeset;
  if (std::setlocale(LC_CTYPE, "") != nullptr) {
    codeset = nl_langinfo(CODESET);
    std::setlocale(LC_CTYPE, "C");  // nothing else here depends on it
  } else {
    codeset = EncodingInLocaleName();
  }
  return IsUtf8(codeset) ? Shown::utf8 : Shown::ascii;
}
