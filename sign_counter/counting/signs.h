#pragma once

#include <array>
#include <string_view>

// The ten ASCII punctuation signs. No byte of 0x80 or above is a sign,
// whatever the code page. Every path's tables and compares, the help and
// the manual page are made from this set: another set of ASCII bytes,
// without LF and CR, is counted on every path alike.
inline constexpr std::string_view signs = ".?!,;:-\"()";
static_assert(signs.find_first_of("\n\r") == std::string_view::npos,
              "a line end is never a sign");

namespace sign_detail {

// One entry per byte value, true for the signs.
inline constexpr std::array<bool, 256> sign_table = [] {
  std::array<bool, 256> table{};
  for (const char c : signs) {
    table[static_cast<unsigned char>(c)] = true;
  }
  return table;
}();

}  // namespace sign_detail

// True exactly for the bytes of signs.
constexpr bool IsSign(char c) {
  return sign_detail::sign_table[static_cast<unsigned char>(c)];
}
