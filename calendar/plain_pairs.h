#pragma once

// The pairs that K17 answers at once: those of the common kinds that lie
// wholly in the text read, which the dialogue's rules would read without
// a read (see AnswerPlainPairs).

#include "conversation.h"

// White space as formatted extraction skips it in the C locale.
inline bool IsSpace(char c) {
  return c == ' ' || static_cast<unsigned char>(c - '\t') <= '\r' - '\t';
}

inline bool IsDigit(char c) { return static_cast<unsigned char>(c - '0') <= 9; }

// Answers the pairs from where the input stands on, as the rules read them:
// a month other than 0 and a year, each a plain number (an optional sign,
// then at most ten digits that fit), with white space or one comma
// between, all in the text read, and the byte after the year too. Stops
// before any other pair, which the rules read, or when the output fails.
void AnswerPlainPairs(Conversation& c);
