#pragma once

// The pairs that K17 answers at once: those of the common kinds that lie
// wholly in the text read, which the dialogue's rules would read without
// a read, answered from their texts (see AnswerPlainPairs).

#include <array>
#include <string_view>

#include "conversation.h"

// White space as formatted extraction skips it in the C locale, told by a
// table of the bytes, in one look.
inline constexpr std::array<bool, 256> space_bytes = [] {
  std::array<bool, 256> table{};
  for (const char c : std::string_view(" \t\n\v\f\r")) {
    table[static_cast<unsigned char>(c)] = true;
  }
  return table;
}();

inline bool IsSpace(char c) {
  return space_bytes[static_cast<unsigned char>(c)];
}

inline bool IsDigit(char c) { return static_cast<unsigned char>(c - '0') <= 9; }

// Answers the pairs from where the input stands on, as the rules read them:
// a month and a year, each a plain number (a minus or none, then one to ten
// digits that fit, the first not 0), with white space or one comma between,
// from the month to the byte after the year in 16 bytes, and in the text
// read. Stops before any other pair, which the rules read, or when the
// output fails.
void AnswerPlainPairs(Conversation& c);
