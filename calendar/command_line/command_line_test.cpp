/*
 * Hands AnswerCommandLine, with the program's name and version, and LongOption to shared checks;
 * no expected text is spelled out here.
 */
#include "command_line/command_line.h"

#include <gtest/gtest.h>

#include "command_line_check.h"

namespace {

TEST(CommandLine, AnswersHelpVersionAndWrongArguments) {
  testing_command_line::ExpectAnswers(AnswerCommandLine, "K17",
                                      PROGRAM_VERSION);
}

TEST(CommandLine, TakesALongOptionByAnyBeginningNoOtherShares) {
  testing_command_line::ExpectLongOptions(LongOption);
}

}  // namespace
