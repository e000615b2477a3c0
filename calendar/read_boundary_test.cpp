// K17's dialogue with small inputs cut into two or three reads at every
// place: a number, a comma or a line end may end one read and go on in the
// next, and nothing of that may show in the answers, in where a file is
// left, or in when they are flushed.

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "cut_check.h"
#include "dialogue.h"

namespace {

const std::string header = "K17, Quenlor\n'0' month for exit\n";
const std::string prompt = "M,Y = ";

std::string Answer(const std::string& line) { return prompt + line + "\n"; }

TEST(ReadBoundaries, NoCutInTwoOrThreeChangesTheDialogue) {
  const std::string leap = Answer("Year 2024 Month 2 Days 29");
  const struct {
    const char* name;
    std::string input;
    // The output after the header; the bytes used, and those looked at
    // (past the input when it looks for its end).
    testing_streams::CutExpected expected;
  } cases[] = {
      {"month 0 and CR LF",
       "2 2024\r\n0\r\nnext",
       {leap + prompt, 11, 11, 0, ""}},
      {"a comma", "2,2024\n-0\nx", {leap + prompt, 10, 10, 0, ""}},
      {"white space of every kind",
       " \t\v\f2\f,\v2024\r\n\t0\n",
       {leap + prompt, 17, 17, 0, ""}},
      {"month 0 and a lone CR",
       "12\n1\n0\r5",
       {Answer("Year 1 Month 12 Days 31") + prompt, 7, 8, 0, ""}},
      {"the end at the prompt",
       "2, 2024 \n",
       {leap + Answer(""), 9, 10, 0, ""}},
      {"the end after a month",
       "11 ,",
       {prompt, 4, 5, 1, "K17: cannot read the year: the input ended\n"}},
      {"text right after a year",
       "4 1x 0\n",
       {Answer("Year 1 Month 4 Days 30") + prompt, 4, 5, 1,
        "K17: cannot read the month: 'x' is not a number\n"}},
      {"a number out of range",
       "-2147483649 0\n",
       {prompt, 11, 12, 1,
        "K17: cannot read the month: '-2147483649' is out of range\n"}},
      {"pairs answered at once",
       "2 2024\n11,-3 +2 02024\r\n13 -9 0\n",
       {leap + Answer("Year -3 Month 11 Days -1") + leap +
            Answer("Year -9 Month 13 Days -1") + prompt,
        31, 31, 0, ""}},
      {"the largest year",
       "2 +2147483647\n0",
       {Answer("Year 2147483647 Month 2 Days 28") + prompt, 15, 16, 0, ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing_streams::CutExpected expected = c.expected;
    expected.output = header + expected.output;
    testing_streams::ExpectAtEveryCut(RunDialogue, c.input, expected);
  }
}

}  // namespace
