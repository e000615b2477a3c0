/*
 * Escapes byte by byte, so a character of several bytes becomes several \xNN.
 */
#include "quoted.h"

std::string Quoted(std::string_view text) {
  constexpr std::string_view hex = "0123456789ABCDEF";
  std::string quoted = "'";
  for (const char c : text) {
    // Unsigned, since a negative char would index outside hex.
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= ' ' && byte <= '~' && c != '\'' && c != '\\') {
      quoted += c;
    } else {
      quoted += "\\x";
      quoted += hex[byte >> 4];
      quoted += hex[byte & 0xF];
    }
  }
  return quoted + "'";
}
