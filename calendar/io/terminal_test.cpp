// K17 at a real terminal: the banner, the hint and each prompt show before
// the program waits, each typed pair is answered at once, month 0 ends it.

#include "terminal.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Terminal, AnswersTypedPairsUntilMonthZero) {
  int master = -1;
  const pid_t pid = terminal::Start(K17_PROGRAM, master);
  ASSERT_GT(pid, 0);
  const std::string start = "K17, Quenlor\r\n'0' month for exit\r\nM,Y = ";
  EXPECT_EQ(terminal::Read(master, start.size()), start);

  terminal::Type(master, "2 2024\n");
  const std::string answer = "2 2024\r\nYear 2024 Month 2 Days 29\r\nM,Y = ";
  EXPECT_EQ(terminal::Read(master, answer.size()), answer);

  terminal::Type(master, "0\n");
  const std::string end = "0\r\n";
  EXPECT_EQ(terminal::Read(master, end.size() + 1), end);
  EXPECT_EQ(terminal::Finish(pid, master), 0);
}

TEST(Terminal, EndsAtACtrlDTypedAheadAndLeavesTheRest) {
  // Typed before K17 starts: a pair, Ctrl-D, then a line for what runs next,
  // which shows the line it gets. K17 ends the prompt's line, which no
  // Enter has ended.
  const std::string ctrl_d = "\x04";  // the byte the key sends
  const std::string screen =
      "K17, Quenlor\r\n'0' month for exit\r\nM,Y = Year 2024 Month 2 Days "
      "29\r\nM,Y = \r\n[0:3 5]\r\n";
  const auto run =
      terminal::RunTypedAhead(K17_PROGRAM, "2 2024\n" + ctrl_d + "3 5\n",
                              "2 2024\r\n3 5\r\n", screen.size());
  EXPECT_EQ(run.screen, screen);
  EXPECT_EQ(run.status, 0);
}

}  // namespace
