#include "dialogue.h"

#include <gtest/gtest.h>

#include <string>

#include "dialogue_check.h"

namespace {

const std::string hint =
    "\xCF\xF3\xF1\xF2\xF3\xFE \xF1\xF2\xF0\xEE\xEA\xF3 \xE4\xEB\xFF "
    "\xE2\xFB\xF5\xEE\xE4\xE0\n";

struct Case {
  const char* name;
  std::string input;
  std::string answers;  // what follows the hint
};

void ExpectDialogue(const Case& c) {
  SCOPED_TRACE(c.name);
  testing_streams::ExpectDialogue(RunDialogue, c.input, hint + c.answers);
}

TEST(Dialogue, AnswersEachLineUntilTheEmptyOne) {
  const Case cases[] = {
      {"sample run", "Hello, world!\n\n", ">2\n>0\n"},
      {"empty first line", "\n", ">0\n"},
      {"a space is not empty", " \n\n", ">0\n>0\n"},
      {"several lines", "a,b;\n(c)\nWait...\n\n", ">2\n>2\n>3\n>0\n"},
      {"lines after the empty one", "a.\n\nb.\n\nc.\n", ">1\n>0\n"},
      {"Windows-1251 text", "\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0!\n\n",
       ">2\n>0\n"},
      {"NUL bytes", std::string("\0.\0\n\n", 5), ">1\n>0\n"},
  };
  for (const Case& c : cases) {
    ExpectDialogue(c);
  }
}

TEST(Dialogue, EndOfInputIsAnsweredAsTheEmptyLine) {
  const Case cases[] = {
      {"no input at all", "", ">0\n"},
      {"end after a line feed", "a,b;\n", ">2\n>0\n"},
      {"last line without a line feed", "a,b;", ">2\n>0\n"},
      {"only a line without a line feed", "?", ">1\n>0\n"},
  };
  for (const Case& c : cases) {
    ExpectDialogue(c);
  }
}

#ifndef _WIN32
// Here standard input has no text mode; the C runtime does this on Windows.
TEST(Dialogue, TakesOneCarriageReturnBeforeTheLineFeedAsLineEnd) {
  const Case cases[] = {
      {"CR LF lines", "a,b;\r\n\r\nnot read\r\n", ">2\n>0\n"},
      {"a lone CR is a line", "\r\r\n.\r\n\r\n", ">0\n>1\n>0\n"},
      {"a CR elsewhere stays", "\ra\n\r\n", ">0\n>0\n"},
      {"a CR at the very end", "\r", ">0\n>0\n"},
  };
  for (const Case& c : cases) {
    ExpectDialogue(c);
  }
}
#endif

TEST(Dialogue, CountsALineLongerThanAnyBuffer) {
  // Longer than a read's worth, so the count and the line end are put
  // together across reads.
  const std::string line(200'001, '.');
  ExpectDialogue({"long line",
                  line + "\n" + std::string(150'000, 'a') + "\n\nnot read\n",
                  ">200001\n>0\n>0\n"});
}

TEST(Dialogue, ReadsATerminalLineByLine) {
  // A Ctrl-D at the start of a line ends the input there; one after part of
  // a line only hands that part over. What follows the end stays with the
  // terminal.
  using testing_streams::ctrl_d;
  testing_streams::ExpectAtTerminal(
      RunDialogue,
      {
          {"Ctrl-D typed ahead", "a.\n" + ctrl_d + "b.\n\n", hint + ">1\n>0\n",
           "b.\n\n"},
          {"Ctrl-D first", ctrl_d + "a.\n", hint + ">0\n", "a.\n"},
          {"lines after the empty one", "a.\n\nls\n\n", hint + ">1\n>0\n",
           "ls\n\n"},
          {"Ctrl-D after part of a line", "a." + ctrl_d + "b.\n\nls\n",
           hint + ">2\n>0\n", "ls\n"},
          {"Ctrl-D after part of a line, then at its start",
           "a." + ctrl_d + ctrl_d + "b.\n", hint + ">1\n>0\n", "b.\n"},
      });
}

TEST(Dialogue, StopsReadingWhenTheOutputFails) {
  // Room for the hint and the first answer only.
  const auto run = testing_streams::RunTrickled(
      RunDialogue, "a,b;\nc\nd\ne\n\n", hint.size() + 3);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.written, hint + ">2\n");
  EXPECT_EQ(run.unread, "c\nd\ne\n\n");
}

TEST(Dialogue, EndsWithStatusOneWhenTheInputCannotBeRead) {
  const auto run = testing_streams::RunTrickled(RunDialogue, "a.\nb",
                                                std::string().max_size(), true);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.written, hint + ">1\n>0\n>0\n");
  EXPECT_EQ(run.reads_at_end, 1);
}

}  // namespace
