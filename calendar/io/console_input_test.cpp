// K17's console reading, with the console's answers scripted.

#include "io/console_input.h"

#include <gtest/gtest.h>

#include <istream>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "dialogue.h"
#include "scripted_console.h"

namespace {

using testing_console::Conversation;
using testing_console::ScriptedConsole;

// K17's dialogue at the scripted console.
Conversation Converse(ScriptedConsole& console) {
  ConsoleInput input(console.Reader<ConsoleRead>());
  std::istream in(&input);
  std::ostringstream out;
  std::ostringstream err;
  const int status = RunDialogue(in, out, err, Shown::utf8, true);
  return {status, out.str(), err.str()};
}

const std::string header = "K17, Quenlor\n'0' month for exit\n";

TEST(ConsoleInput, TakesAReadBrokenOffByCtrlCForNoEnd) {
  ScriptedConsole console{{{L"2 2024\r\n"},
                           {L"", TRUE, ERROR_OPERATION_ABORTED},
                           {L"", FALSE, ERROR_OPERATION_ABORTED},
                           {L"0\r\n"}}};
  const Conversation run = Converse(console);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, header + "M,Y = Year 2024 Month 2 Days 29\nM,Y = ");
  EXPECT_EQ(run.errors, "");
  EXPECT_TRUE(console.script.empty());
}

TEST(ConsoleInput, EndsAtCtrlZThenEnterWithoutALineEndOfItsOwn) {
  // The Enter has ended the prompt's line on the screen.
  ScriptedConsole console{{{L"2 2024\r\n"}, {L"\x1A\r\n"}}};
  const Conversation run = Converse(console);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, header + "M,Y = Year 2024 Month 2 Days 29\nM,Y = ");
  EXPECT_TRUE(console.script.empty());
}

TEST(ConsoleInput, EndsTheTextAtCtrlZLaterInALine) {
  // The prompt written after the mark was read stands on the line that the
  // Enter has left, and is ended.
  ScriptedConsole console{{{L"2 2024 \x1A 3 5\r\n"}}};
  const Conversation run = Converse(console);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, header + "M,Y = Year 2024 Month 2 Days 29\nM,Y = \n");
}

TEST(ConsoleInput, HandsOnUtf8WithSurrogatePairsSplitAcrossReads) {
  // "ä" and U+1F600, whose two halves come in two reads.
  ScriptedConsole console{{{L"\xE4\xD83D"}, {L"\xDE00 1\r\n"}}};
  const Conversation run = Converse(console);
  EXPECT_EQ(run.status, 1);
  // The message, which goes to the console as UTF-16, shows them as typed.
  EXPECT_EQ(run.errors, "K17: cannot read the month: 'ä😀' is not a number\n");
  EXPECT_EQ(console.requests, (std::vector<DWORD>{16'384, 16'383}));
}

TEST(ConsoleInput, AsksForHalfAsMuchWhenTheConsoleLacksMemory) {
  ScriptedConsole console{{{L"", FALSE, ERROR_NOT_ENOUGH_MEMORY},
                           {L"", FALSE, ERROR_NOT_ENOUGH_MEMORY},
                           {L"0\r\n"}}};
  const Conversation run = Converse(console);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(console.requests, (std::vector<DWORD>{16'384, 8'192, 4'096}));
}

TEST(ConsoleInput, SaysWhyAReadFailed) {
  ScriptedConsole console{{{L"", FALSE, ERROR_ACCESS_DENIED}}};
  const Conversation run = Converse(console);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.output, header + "M,Y = ");
  const std::string reason =
      std::system_category().message(ERROR_ACCESS_DENIED);
  EXPECT_NE(reason, "");
  EXPECT_EQ(run.errors, "K17: read error: " + reason + "\n");
}

TEST(ConsoleOutput, TakesValidUtf8AloneForTheConsole) {
  EXPECT_EQ(Utf16FromUtf8("'Май' \xF0\x9F\x98\x80"), L"'Май' \xD83D\xDE00");
  EXPECT_EQ(Utf16FromUtf8(""), L"");
  // A Windows reason in the ANSI code page is written as its bytes.
  EXPECT_EQ(Utf16FromUtf8("Zugriff verweigert: \xE4"), std::nullopt);
}

}  // namespace
