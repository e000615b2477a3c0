#pragma once

// The ten signs, written out here rather than taken from the program: the
// tests' own copy, which what the program counts is held to.

#include <cstddef>
#include <string_view>

namespace test_signs {

inline constexpr std::string_view ten_signs = ".?!,;:-\"()";

constexpr bool IsOneOfTheTen(char c) {
  return ten_signs.find(c) != std::string_view::npos;
}

// How many bytes of text are among the ten.
constexpr std::size_t CountOfTheTen(std::string_view text) {
  std::size_t count = 0;
  for (const char c : text) {
    count += IsOneOfTheTen(c) ? 1 : 0;
  }
  return count;
}

}  // namespace test_signs
