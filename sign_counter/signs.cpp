#include "signs.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

constexpr std::string_view signs = ".?!,;:-\"()";

// One entry per byte value, true for the signs: a lookup instead of a search
// keeps the count at a table read per byte.
constexpr std::array<bool, 256> sign_table = [] {
  std::array<bool, 256> table{};
  for (const char c : signs) {
    table[static_cast<unsigned char>(c)] = true;
  }
  return table;
}();

}  // namespace

bool IsSign(char c) { return sign_table[static_cast<unsigned char>(c)]; }

int CountSigns(std::string line) {
  return static_cast<int>(std::count_if(line.begin(), line.end(), IsSign));
}
