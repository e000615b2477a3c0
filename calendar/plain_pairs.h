#pragma once

// The pairs that K17 answers at once: those of the common kinds that lie
// wholly in the text read, which the dialogue's rules would read without
// a read, answered from their texts (see AnswerPlainPairs).

#include "conversation.h"

// Answers the pairs from where the input stands on, as the rules read them:
// a month and a year, each a plain number (a minus or none, then one to ten
// digits that fit, the first not 0), with white space or one comma between,
// from the month to the byte after the year in 16 bytes, and in the text
// read. Stops before any other pair, which the rules read, or when the
// output fails.
void AnswerPlainPairs(Conversation& c);
