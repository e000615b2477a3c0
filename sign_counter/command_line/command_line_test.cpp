/*
 * Checks the answers to command-line arguments and the choice of a counting path by name. The
 * first two tests pass the function under test to shared checks. The other two walk path_table, so
 * that a row added there is covered too: one tries each path's own name, the other near misses
 * made from it.
 */
#include "command_line/command_line.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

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
    // A path that cannot run is then told apart by InThisBuild, since one left out of the build
    // and one beyond the processor get different messages.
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
}

// What no path is called: each name's beginnings and each name with a
// blank or other letters around it, and names quoted as the locale shows
// them.
TEST(ChoosePath, RefusesEveryNameThatIsNoPathsOwn) {
  struct Refused {
    std::string name;
    Shown shown;
    std::string quoted;
  };
  // The last two rows hold the same four two-byte characters: ascii escapes all eight bytes, utf8
  // keeps them.
  std::vector<Refused> refused = {
      {"sse2\n", Shown::ascii, "sse2\\x0A"},
      {" ", Shown::ascii, " "},
      {"-", Shown::ascii, "-"},
      {"\xD0\xBF\xD1\x83\xD1\x82\xD1\x8C", Shown::ascii,
       R"(\xD0\xBF\xD1\x83\xD1\x82\xD1\x8C)"},
      {"\xD0\xBF\xD1\x83\xD1\x82\xD1\x8C", Shown::utf8,
       "\xD0\xBF\xD1\x83\xD1\x82\xD1\x8C"},
  };
  for (const PathRow& row : path_table) {
    const std::string name(row.name);
    // Stops one short of the whole name, which would be accepted, and skips the empty string,
    // which chooses the fastest path. This fails if one path's name begins another's.
    for (std::size_t size = 1; size < name.size(); ++size) {
      refused.push_back(
          {name.substr(0, size), Shown::ascii, name.substr(0, size)});
    }
    // Digits stay, so sse2 gives SSE2; a name with no lower-case letter would come out unchanged
    // and be accepted.
    std::string upper = name;
    for (char& c : upper) {
      c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    }
    const std::string twice = std::string(name).append(",").append(name);
    for (const std::string& other :
         {name + " ", " " + name, name + "x", upper, twice}) {
      // Expecting the text unescaped relies on names of printable ASCII without a quote or
      // backslash.
      refused.push_back({other, Shown::ascii, other});
    }
  }
  for (const Refused& r : refused) {
    std::ostringstream err;
    EXPECT_EQ(ChoosePath(r.name.c_str(), err, r.shown), std::nullopt) << r.name;
    EXPECT_EQ(err.str(), "P26: unknown path '" + r.quoted +
                             "' in P26_SIMD; the paths are " +
                             PathNamesOfThisBuild() + "\n");
  }
}

}  // namespace
