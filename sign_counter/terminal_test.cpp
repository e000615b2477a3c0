// P26 at a real terminal: the hint and each prompt show before the program
// waits, each typed line is answered at once, the empty line ends it.

#include "terminal.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string hint =
    "\xCF\xF3\xF1\xF2\xF3\xFE \xF1\xF2\xF0\xEE\xEA\xF3 \xE4\xEB\xFF "
    "\xE2\xFB\xF5\xEE\xE4\xE0";

TEST(Terminal, AnswersTypedLinesUntilTheEmptyOne) {
  int master = -1;
  const pid_t pid = terminal::Start(P26_PROGRAM, master);
  ASSERT_GT(pid, 0);
  const std::string start = hint + "\r\n>";
  EXPECT_EQ(terminal::Read(master, start.size()), start);

  terminal::Type(master, "Hello, world!\n");
  const std::string answer = "Hello, world!\r\n2\r\n>";  // the echo, then P26
  EXPECT_EQ(terminal::Read(master, answer.size()), answer);

  terminal::Type(master, "\n");
  const std::string end = "\r\n0\r\n";
  EXPECT_EQ(terminal::Read(master, end.size() + 1), end);
  EXPECT_EQ(terminal::Finish(pid, master), 0);
}

TEST(Terminal, EndsAtACtrlDTypedAheadAndLeavesTheRest) {
  // Typed before P26 starts: a line, Ctrl-D, then lines for what runs next,
  // which shows the line it gets.
  const std::string ctrl_d = "\x04";  // the byte the key sends
  const std::string screen = hint + "\r\n>1\r\n>0\r\n[0:b.]\r\n";
  const auto run =
      terminal::RunTypedAhead(P26_PROGRAM, "a.\n" + ctrl_d + "b.\n\n",
                              "a.\r\nb.\r\n\r\n", screen.size());
  EXPECT_EQ(run.screen, screen);
  EXPECT_EQ(run.status, 0);
}

}  // namespace
