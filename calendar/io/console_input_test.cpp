// K17's console reading, with the console's answers scripted.

#include "io/console_input.h"

#include <gtest/gtest.h>

#include <deque>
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

TEST(ConsoleInput, TellsACtrlZInsideALineFromOneAtItsStart) {
  // A read ends inside a line when the line is longer than the read (the
  // classic console host cuts it there) or when it ends with the first half
  // of a surrogate pair. A Ctrl+Z that starts the next read is inside the
  // line: it ends the text, and the prompt written after the answer is
  // ended. Ctrl+Z at the start of a line is the console's own end, whose
  // Enter has ended the prompt's line.
  const std::wstring numbers = L"2 2024";
  const std::wstring full =
      numbers + std::wstring(most_units - numbers.size(), ' ');
  const std::wstring half =
      numbers + std::wstring(most_units / 2 - numbers.size(), ' ');
  const std::string answered =
      header + "M,Y = Year 2024 Month 2 Days 29\nM,Y = ";
  const struct {
    const char* name;
    std::deque<testing_console::Answer> script;
    int status;
    std::string output;
    std::string errors;
    std::vector<DWORD> requests;
  } cases[] = {
      {"a line longer than the read",
       {{full}, {L"\x1A\r\n"}},
       0,
       answered + "\n",
       "",
       {most_units, most_units}},
      {"a line longer than the read, halved for want of memory",
       {{L"", FALSE, ERROR_NOT_ENOUGH_MEMORY}, {half}, {L"\x1A\r\n"}},
       0,
       answered + "\n",
       "",
       {most_units, most_units / 2, most_units / 2}},
      {"the rest of the long line, then Ctrl+Z at the start of the next",
       {{full}, {L" \r\n"}, {L"\x1A\r\n"}},
       0,
       answered,
       "",
       {most_units, most_units, most_units}},
      // The pair is no number, so the message says so; the reads go on
      // with the pair whole, and the Ctrl+Z after it ends the text.
      {"a surrogate pair split between reads",
       {{numbers + L" \xD83D"}, {L"\xDE00"}, {L"\x1A\r\n"}},
       1,
       answered,
       "K17: cannot read the month: '\xF0\x9F\x98\x80' is not a number\n",
       {most_units, most_units - 1, most_units}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedConsole console{c.script};
    const Conversation run = Converse(console);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.output, c.output);
    EXPECT_EQ(run.errors, c.errors);
    EXPECT_EQ(console.requests, c.requests);
    EXPECT_TRUE(console.script.empty());
  }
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
