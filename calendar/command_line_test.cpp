/*
 * Calls AnswerCommandLine directly, with string streams for out and err, and compares the status
 * and both texts. The helper Answer turns a list of words into the argument array and gathers the
 * results in an Answered, mostly for tables of cases. The write error test passes a stream buffer
 * of its own instead.
 */
#include "command_line.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "streams.h"

namespace {

#ifdef _WIN32
// Repeated here because the constant in the tested code has internal linkage.
constexpr bool windows = true;
#else
constexpr bool windows = false;
#endif

struct Answered {
  std::optional<int> status;
  std::string out;
  std::string err;
};

// Takes the words by value, since the arguments are pointers to writable characters: args points
// into these copies, which must stay alive and unchanged until the call returns.
Answered Answer(std::vector<std::string> words,
                std::streambuf* out_buf = nullptr) {
  std::vector<char*> args;
  for (std::string& word : words) {
    args.push_back(word.data());
  }
  std::ostringstream text;
  // With out_buf given, nothing reaches text, so the out of the result is empty.
  std::ostream out(out_buf != nullptr ? out_buf : text.rdbuf());
  std::ostringstream err;
  const std::optional<int> status = AnswerCommandLine(args, out, err);
  return {status, text.str(), err.str()};
}

const std::string usage_start = "Usage: K17 [--help | --version]\n";
const std::string version =
    "K17 (P26 and K17) " PROGRAM_VERSION
    "\nCopyright (c) 2026 the P26 and K17 authors.\n"
    "License: MIT <https://opensource.org/licenses/MIT>.\n";

TEST(CommandLine, RunsTheDialogueWithoutArguments) {
  for (const auto& words :
       {std::vector<std::string>{}, std::vector<std::string>{"--"}}) {
    // A lone "--" ends the options but is no operand itself, so both cases must come out alike.
    const Answered run = Answer(words);
    EXPECT_EQ(run.status, std::nullopt);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
  }
}

TEST(CommandLine, AnswersHelpAndVersion) {
  struct Case {
    std::vector<std::string> words;
    bool help;  // else the version
  };
  const Case cases[] = {
      {{"--help"}, true},
      {{"--help", "file.txt"}, true},
      {{"file.txt", "--help"}, true},  // options first, as GNU tools take them
      {{"--version"}, false},
      {{"--version", "--help"}, false},
  };
  for (const Case& c : cases) {
    // Names the words of the failing case, as every case shares the same expectations below.
    SCOPED_TRACE(testing::PrintToString(c.words));
    const Answered run = Answer(c.words);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    if (c.help) {
      EXPECT_EQ(run.out.substr(0, usage_start.size()), usage_start);
      EXPECT_NE(run.out.find("\nExit status: 0 "), std::string::npos);
      // Compares two truth values, so /? must appear in the help on Windows and must be absent
      // elsewhere.
      EXPECT_EQ(run.out.find("/?") != std::string::npos, windows);
    } else {
      EXPECT_EQ(run.out, version);
    }
  }
  const Answered slash = Answer({"/?"});
  if (windows) {
    EXPECT_EQ(slash.status, 0);
    EXPECT_EQ(slash.out, Answer({"--help"}).out);
  } else {
    // Without the Windows rule, /? begins with no dash and is an ordinary operand.
    EXPECT_EQ(slash.status, 2);
  }
}

TEST(CommandLine, RefusesEveryOtherArgument) {
  struct Case {
    std::vector<std::string> words;
    std::string err;
  };
  const Case cases[] = {
      {{"--bogus"}, "K17: unrecognized option '--bogus'; try 'K17 --help'\n"},
      {{"-h"}, "K17: unrecognized option '-h'; try 'K17 --help'\n"},
      {{"--HELP"}, "K17: unrecognized option '--HELP'; try 'K17 --help'\n"},
      {{"file.txt"}, "K17: unexpected argument 'file.txt'; try 'K17 --help'\n"},
      {{"a", "b"}, "K17: unexpected argument 'a'; try 'K17 --help'\n"},
      {{"-"}, "K17: unexpected argument '-'; try 'K17 --help'\n"},
      {{""}, "K17: unexpected argument ''; try 'K17 --help'\n"},
      {{"--", "--help"},
       "K17: unexpected argument '--help'; try 'K17 --help'\n"},
      {{"--x\x1B[2J'"},
       "K17: unrecognized option '--x\\x1B[2J\\x27'; try 'K17 --help'\n"},
  };
  // The last case shows the escaping: the escape byte becomes \x1B and the quote \x27, while the
  // printable [2J between them stays as it is.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.words));
    const Answered run = Answer(c.words);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, c.err);
  }
}

TEST(CommandLine, SaysWhenTheAnswerCannotBeWritten) {
  testing_streams::RecordingOutput full(10);
  const Answered run = Answer({"--version"}, &full);
  // The status is 1 although --version is a valid option. The reason comes from errno, so the
  // buffer has to leave EPIPE there when it fails.
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            std::string("K17: write error: ") + std::strerror(EPIPE) + "\n");
}

}  // namespace
