#pragma once

// Counting the plain way, a byte at a time: what the tests hold every path
// and layout to; and the bytes that the tests' texts are made of.

#include <algorithm>
#include <string>

#include "counting/signs.h"

// How many bytes of the line are signs; every occurrence counts.
inline int CountSigns(std::string line) {
  return static_cast<int>(std::count_if(line.begin(), line.end(), IsSign));
}

// Bytes that texts of the tests are drawn from: every sign; the bytes next
// to each sign's value, and with bit 7 set, that are none (the bytes that a
// path's compares and lookups could take for a sign); line feeds, which
// come three times over so that lines are short, a carriage return, a
// space and a NUL byte.
inline std::string SignsAndTheirNeighbours() {
  std::string bytes(signs);
  for (const char c : signs) {
    for (const int neighbour : {c ^ 1, c - 1, c + 1, c | 0x80, c ^ 0x10}) {
      const char n = static_cast<char>(neighbour);
      if (!IsSign(n) && n != '\n' && n != '\r' &&
          bytes.find(n) == std::string::npos) {
        bytes += n;
      }
    }
  }
  return bytes + std::string("\n\n\n\r ") + std::string(1, '\0');
}

// A byte that is no sign, nor a line end.
inline constexpr char no_sign = 'a';
static_assert(!IsSign(no_sign));
