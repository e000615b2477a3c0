#include "command_line/command_line.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>

#include "command_line_check.h"
#include "counting/path_list.h"

namespace {

TEST(CommandLine, AnswersHelpVersionAndWrongArguments) {
  testing_command_line::ExpectAnswers(AnswerCommandLine, "P26",
                                      PROGRAM_VERSION);
}

TEST(CommandLine, TakesALongOptionByAnyBeginningNoOtherShares) {
  testing_command_line::ExpectLongOptions(LongOption);
}

TEST(ChoosePath, TakesTheFastestUnlessP26SimdNamesAPathThatRuns) {
  std::ostringstream err;
  EXPECT_EQ(ChoosePath(nullptr, err, Shown::ascii), FastestPath());
  EXPECT_EQ(ChoosePath("", err, Shown::ascii), FastestPath());
  EXPECT_EQ(err.str(), "");
  for (const PathRow& row : path_table) {
    const Path path = row.path;
    const std::string name(row.name);
    err.str("");
    if (CanRun(path)) {
      EXPECT_EQ(ChoosePath(name.c_str(), err, Shown::ascii), path);
      EXPECT_EQ(err.str(), "");
    } else if (!InThisBuild(path)) {
      EXPECT_EQ(ChoosePath(name.c_str(), err, Shown::ascii), std::nullopt);
      EXPECT_EQ(err.str(), "P26: this build has no path '" + name +
                               "' in P26_SIMD; its paths are " +
                               PathNamesOfThisBuild() + "\n");
    } else {
      EXPECT_EQ(ChoosePath(name.c_str(), err, Shown::ascii), std::nullopt);
      EXPECT_EQ(err.str(), "P26: this processor cannot run the path '" + name +
                               "' in P26_SIMD\n");
    }
  }
  err.str("");
  EXPECT_EQ(ChoosePath("sse2\n", err, Shown::ascii), std::nullopt);
  EXPECT_EQ(err.str(),
            "P26: unknown path 'sse2\\x0A' in P26_SIMD; the paths are " +
                PathNamesOfThisBuild() + "\n");
}

}  // namespace
