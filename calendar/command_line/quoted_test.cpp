/*
 * Passes Quoted and QuotedStart as functions to shared checks, one for each rule, so the tests
 * here spell out no expected text.
 */
#include "command_line/quoted.h"

#include <gtest/gtest.h>

#include "quoting_check.h"

namespace {

TEST(Quoted, ShowsPrintableUtf8AsItIsAndEscapesTheRest) {
  testing_quoting::ExpectQuoted(Quoted);
  testing_quoting::ExpectBidiControlsEscaped(Quoted);
}

TEST(Quoted, EscapesEachRangeOfItsTableToItsEnds) {
  testing_quoting::ExpectEscapeTableEnds(Quoted);
}

TEST(Quoted, CutsTheStartShownAtACharacter) {
  testing_quoting::ExpectQuotedStart(QuotedStart);
}

}  // namespace
