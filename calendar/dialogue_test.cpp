#include "dialogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <istream>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "dialogue_check.h"

namespace {

const std::string header = "K17, Quenlor\n'0' month for exit\n";
// There is no line end here: the answer, or the bare line end written when the input ends, follows
// on the same line.
const std::string prompt = "M,Y = ";

struct Case {
  const char* name;
  std::string input;
  std::string answers;  // what follows the header
  std::string unread;   // what follows the last byte used
};

// Success means status 0 and an empty error stream, so a case gives only the answers and the
// unread rest. The trace puts the name of the case into the message of a failed check.
void ExpectDialogues(std::initializer_list<Case> cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_streams::ExpectDialogue(RunDialogue, c.input,
                                    {header + c.answers, c.unread, 0, ""});
  }
}

// The same for dialogues that fail, with status 1 and why on the error
// stream.
struct Failure {
  const char* name;
  std::string input;
  std::string answers;
  std::string unread;
  std::string errors;
};

void ExpectFailures(std::initializer_list<Failure> cases) {
  for (const Failure& c : cases) {
    SCOPED_TRACE(c.name);
    testing_streams::ExpectDialogue(
        RunDialogue, c.input, {header + c.answers, c.unread, 1, c.errors});
  }
}

// What is typed is not part of the output, so the answer stands right behind the prompt.
// Answer("") is the prompt and a line end, which is what the dialogue writes when the input ends
// where a month is due.
std::string Answer(const std::string& line) { return prompt + line + "\n"; }

// Month 0 ends the dialogue without a line end after the last prompt, and takes at most the one
// line end right behind it: "0 5" leaves " 5" and its line end, while "-0" with two line ends
// leaves the second. A pair that names no month is answered with -1 days and the dialogue goes on.
// Year 100 gives 28 days since a century is a leap year only when 400 divides it, and 2147483647
// gives 28 since 4 does not divide it.
TEST(Dialogue, AnswersEachPairUntilMonthZero) {
  ExpectDialogues({
      {"month 0 first", "0\n", prompt, ""},
      {"month 0 then a year", "0 5\n", prompt, " 5\n"},
      {"sample answers", "2 4\n2 100\n11 1\n13 5\n-3 5\n0\n",
       Answer("Year 4 Month 2 Days 29") + Answer("Year 100 Month 2 Days 28") +
           Answer("Year 1 Month 11 Days 30") +
           Answer("Year 5 Month 13 Days -1") +
           Answer("Year 5 Month -3 Days -1") + prompt,
       ""},
      {"a pair on two lines", "2\n\n  4\n0\n",
       Answer("Year 4 Month 2 Days 29") + prompt, ""},
      {"several pairs on one line", "2 4 4 1 0 9 9\n",
       Answer("Year 4 Month 2 Days 29") + Answer("Year 1 Month 4 Days 30") +
           prompt,
       " 9 9\n"},
      {"CR LF line ends", "2 4\r\n12\r\n2024\r\n0\r\nnext\r\n",
       Answer("Year 4 Month 2 Days 29") + Answer("Year 2024 Month 12 Days 31") +
           prompt,
       "next\r\n"},
      {"years 0 and below", "1 0\n2 -4\n0\n",
       Answer("Year 0 Month 1 Days -1") + Answer("Year -4 Month 2 Days -1") +
           prompt,
       ""},
      {"signs and leading zeros", "+2 0004\n-0\n\n",
       Answer("Year 4 Month 2 Days 29") + prompt, "\n"},
      {"the largest numbers", "2 2147483647\n-2147483648 1\n0",
       Answer("Year 2147483647 Month 2 Days 28") +
           Answer("Year 1 Month -2147483648 Days -1") + prompt,
       ""},
  });
}

// The end of the input is a normal end, with status 0, only where a month is due. White space
// before it changes nothing, as it is skipped in search of the month.
TEST(Dialogue, EndsTheLineWhenTheInputEndsAtThePrompt) {
  ExpectDialogues({
      {"no input", "", prompt + "\n", ""},
      {"end before a month", "2 4\n",
       Answer("Year 4 Month 2 Days 29") + Answer(""), ""},
      {"end right after a year", "2 4",
       Answer("Year 4 Month 2 Days 29") + Answer(""), ""},
      {"white space before the end", "2 4\n \n\t",
       Answer("Year 4 Month 2 Days 29") + Answer(""), ""},
  });
}

// The unread column fixes how much a failure uses up. Text that is no number is taken up to the
// next white space, but 33 bytes at most, one more than a message shows: of 40 letters z, 7 stay
// unread. A number out of range is taken whole, so 40 nines leave only what follows them, though
// the message shows 32. In "2 4x 3 1" the year ends at the x, so that pair is answered before the
// x fails as the next month.
TEST(Dialogue, FailsWhereNoNumberCanBeRead) {
  const std::string leap = Answer("Year 4 Month 2 Days 29");
  ExpectFailures({
      {"end between month and year", "2\n", prompt, "",
       "K17: cannot read the year: the input ended\n"},
      {"end after the comma", "2,", prompt, "",
       "K17: cannot read the year: the input ended\n"},
      {"text for a month", "May 2024\n0\n", prompt, " 2024\n0\n",
       "K17: cannot read the month: 'May' is not a number\n"},
      {"text for a year", "2 x\n0\n", prompt, "\n0\n",
       "K17: cannot read the year: 'x' is not a number\n"},
      {"text after a year", "2 4x 3 1\n", leap + prompt, " 3 1\n",
       "K17: cannot read the month: 'x' is not a number\n"},
      {"a dot between month and year", "2.2024\n", prompt, "\n",
       "K17: cannot read the year: '.2024' is not a number\n"},
      {"a slash between month and year", "2/2024\n", prompt, "\n",
       "K17: cannot read the year: '/2024' is not a number\n"},
      {"a sign alone", "- 5\n0\n", prompt, " 5\n0\n",
       "K17: cannot read the month: '-' is not a number\n"},
      {"a year too large", "2 2147483648\n0\n", prompt, "\n0\n",
       "K17: cannot read the year: '2147483648' is out of range\n"},
      {"a month too large", "99999999999999999999 1\n0\n", prompt, " 1\n0\n",
       "K17: cannot read the month: '99999999999999999999' is out of range\n"},
      {"a month too small", "-2147483649 1\n0\n", prompt, " 1\n0\n",
       "K17: cannot read the month: '-2147483649' is out of range\n"},
      {"control bytes and quotes shown escaped", "\x1B[2J'\\\xD0\xB0\n", prompt,
       "\n",
       R"(K17: cannot read the month: '\x1B[2J\x27\x5C\xD0\xB0' is not a )"
       "number\n"},
      {"long text cut", std::string(40, 'z') + " 1\n", prompt, "zzzzzzz 1\n",
       "K17: cannot read the month: '" + std::string(32, 'z') +
           "'... is not a number\n"},
      {"long number cut", std::string(40, '9') + " 1\n", prompt, " 1\n",
       "K17: cannot read the month: '" + std::string(32, '9') +
           "'... is out of range\n"},
  });
}

TEST(Dialogue, TakesNumbersUpToTheBoundsOfTheSigned32BitRange) {
  // Each bound, one past it and ten times past it, with either sign, as a
  // month and as a year. Past the range, digits stop adding to the value
  // just above it, so ten times past must still be refused, as its twin of
  // the other sign is.
  const struct {
    std::string text;
    const char* value;  // as the answer writes it; none when out of range
  } numbers[] = {
      {"2147483647", "2147483647"},    {"+2147483647", "2147483647"},
      {"2147483648", nullptr},         {"21474836470", nullptr},
      {"21474836480", nullptr},        {"-2147483648", "-2147483648"},
      {"-02147483648", "-2147483648"}, {"-2147483649", nullptr},
      {"-21474836480", nullptr},       {"-21474836490", nullptr},
  };
  for (const auto& n : numbers) {
    SCOPED_TRACE(n.text);
    // The message quotes the number as typed, with its plus sign or leading zeros, and not a value
    // worked out from it.
    const std::string out_of_range = "'" + n.text + "' is out of range\n";
    // A null value marks a number that must be refused; the others are answered.
    if (n.value != nullptr) {
      // The numbers in range are the two bounds, neither of which is a month from 1 to 12, so the
      // answer is -1 days.
      const std::string as_month =
          std::string("Year 2024 Month ").append(n.value).append(" Days -1");
      // Month 1 has 31 days in any year from 1 on, so only the sign of the year decides:
      // 2147483647 gives 31 and -2147483648 gives -1.
      const std::string as_year = std::string("Year ")
                                      .append(n.value)
                                      .append(" Month 1 Days ")
                                      .append(n.value[0] == '-' ? "-1" : "31");
      ExpectDialogues({
          {"as a month", n.text + " 2024\n0\n", Answer(as_month) + prompt, ""},
          {"as a year", "1 " + n.text + "\n0\n", Answer(as_year) + prompt, ""},
      });
    } else {
      // As a month, the number fails before the year is looked at, so " 2024" stays unread; as a
      // year, it is the last thing taken from its line.
      ExpectFailures({
          {"as a month", n.text + " 2024\n0\n", prompt, " 2024\n0\n",
           "K17: cannot read the month: " + out_of_range},
          {"as a year", "1 " + n.text + "\n0\n", prompt, "\n0\n",
           "K17: cannot read the year: " + out_of_range},
      });
    }
  }
}

TEST(Dialogue, GivesEachMonthItsDaysInEveryKindOfYear) {
  // Read whole, a pair after the first is answered from its texts, its
  // days from its month's first two bytes and its year's last digits; a
  // byte at a time, by the rules. Both must give each answer.
  const struct {
    const char* pair;
    const char* answer;
  } cases[] = {
      {"1 5", "Year 5 Month 1 Days 31"},
      {"4,5", "Year 5 Month 4 Days 30"},
      {"9\t5", "Year 5 Month 9 Days 30"},
      {"10 5", "Year 5 Month 10 Days 31"},
      {"11\r\n5", "Year 5 Month 11 Days 30"},
      {"12 ,5", "Year 5 Month 12 Days 31"},
      {"13 5", "Year 5 Month 13 Days -1"},
      {"123 5", "Year 5 Month 123 Days -1"},
      {"-1 5", "Year 5 Month -1 Days -1"},
      {"4-5", "Year -5 Month 4 Days -1"},
      {"2 1", "Year 1 Month 2 Days 28"},
      {"2,8", "Year 8 Month 2 Days 29"},
      {"2\v12", "Year 12 Month 2 Days 29"},
      {"2 100", "Year 100 Month 2 Days 28"},
      {"2 104", "Year 104 Month 2 Days 29"},
      {"2 400", "Year 400 Month 2 Days 29"},
      {"2 1900", "Year 1900 Month 2 Days 28"},
      {"2 2000", "Year 2000 Month 2 Days 29"},
      {"2 2023", "Year 2023 Month 2 Days 28"},
      {"2 10000", "Year 10000 Month 2 Days 29"},
      {"2 12300", "Year 12300 Month 2 Days 28"},
      {"2 999999996", "Year 999999996 Month 2 Days 29"},
      {"2 1000000000", "Year 1000000000 Month 2 Days 29"},
      {"2 1999999999", "Year 1999999999 Month 2 Days 28"},
      {"2 2147483600", "Year 2147483600 Month 2 Days 29"},
      {"2 -4", "Year -4 Month 2 Days -1"},
      {"2 0400", "Year 400 Month 2 Days 29"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pair);
    ExpectDialogues(
        {{"after a pair", "1 1\n" + std::string(c.pair) + "\n0\n",
          Answer("Year 1 Month 1 Days 31") + Answer(c.answer) + prompt, ""}});
  }
}

TEST(Dialogue, ReadsAPairAfterOthersAsItReadsTheFirst) {
  // The pairs after the first of a read are answered at once where they lie
  // wholly in it: after a pair, each input must give the answers, the
  // failure and the rest that it gives alone.
  const std::string inputs[] = {
      "2 2024\n0\n",
      "2147483647 -2147483648\n-2147483648 +2147483647\n0\n",
      "2 2147483648\n0\n",
      "-2147483649 1\n0\n",
      "2 12345678901\n0\n",
      "12345678 99999999\n123456789 1000000000\n0\n",
      "+2 0004\n-0\n\n",
      "013 5 -3 -0 1 +0 -02 7\n0\n",
      "2,2024 2 ,2024\n2, 2024 2\n,\n2024\r\n0\r\nrest",
      "\t 11 \v1\f\r\n12\n\n\n1999\n0 5\n",
      "2 4x 3 1\n",
      "2,,2024\n",
      "2 4 4 1 0 9 9\n",
      "2 4",
      "2 -",
      "2",
  };
  for (const std::string& input : inputs) {
    SCOPED_TRACE(input);
    std::istringstream alone(input);
    std::ostringstream out;
    std::ostringstream err;
    const int status = RunDialogue(alone, out, err);
    const auto used = static_cast<std::size_t>(
        alone.rdbuf()->pubseekoff(0, std::ios_base::cur, std::ios_base::in));
    testing_streams::ExpectDialogue(RunDialogue, "1 1\n" + input,
                                    {header + Answer("Year 1 Month 1 Days 31") +
                                         out.str().substr(header.size()),
                                     input.substr(used), status, err.str()});
  }
}

TEST(Dialogue, QuotesTheInputAsAUtf8LocaleShowsIt) {
  // ExpectDialogue calls what it is given with three streams, so the lambda binds the remaining
  // arguments. With the three streams alone, RunDialogue escapes bytes outside ASCII, as the case
  // with control bytes above expects.
  const auto utf8 = [](std::istream& in, std::ostream& out, std::ostream& err) {
    return RunDialogue(in, out, err, Shown::utf8, false);
  };
  // With 31 letters of one byte in front, the two bytes of the next letter are bytes 32 and 33, so
  // the limit of 32 shown bytes falls between them.
  const std::string a31(31, 'a');
  struct Quoting {
    const char* name;
    std::string input;
    std::string unread;
    std::string errors;
  } cases[] = {
      {"Cyrillic", "Май 2024\n", " 2024\n",
       "K17: cannot read the month: 'Май' is not a number\n"},
      {"a year in CJK", "5 二〇二四\n", "\n",
       "K17: cannot read the year: '二〇二四' is not a number\n"},
      {"a bidirectional control", "\u202E5 1\n", " 1\n",
       "K17: cannot read the month: '\\xE2\\x80\\xAE5' is not a number\n"},
      {"invalid UTF-8", "\xD0\x9C\xD0 1\n", " 1\n",
       "K17: cannot read the month: 'М\\xD0' is not a number\n"},
      // 33 bytes are read: the letter that the 32nd byte begins is not shown.
      {"a cut inside a letter", a31 + "Жzzz 1\n", "zzz 1\n",
       "K17: cannot read the month: '" + a31 + "'... is not a number\n"},
  };
  // ExpectFailures always runs plain RunDialogue, so these cases call ExpectDialogue themselves,
  // with the one prompt and status 1 that they share.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing_streams::ExpectDialogue(utf8, c.input,
                                    {header + prompt, c.unread, 1, c.errors});
  }
}

TEST(Dialogue, TakesOneCommaAfterTheMonthAsSeparator) {
  const std::string leap = Answer("Year 2024 Month 2 Days 29");
  ExpectDialogues({
      {"comma", "2,2024\n0\n", leap + prompt, ""},
      {"comma and space", "2, 2024\n0\n", leap + prompt, ""},
      {"space and comma", "2 ,2024\n0\n", leap + prompt, ""},
      {"comma on its own line", "2\n,\n2024\n0\n", leap + prompt, ""},
  });
  ExpectFailures({
      {"two commas", "2,,2024\n0\n", prompt, "\n0\n",
       "K17: cannot read the year: ',2024' is not a number\n"},
      {"comma before the month", ",2 2024\n0\n", prompt, " 2024\n0\n",
       "K17: cannot read the month: ',2' is not a number\n"},
      {"comma after the year", "2,2024,\n0\n", leap + prompt, "\n0\n",
       "K17: cannot read the month: ',' is not a number\n"},
  });
}

#ifdef _WIN32
TEST(Dialogue, TakesCtrlZAsTheEndOfTheText) {
  const std::string leap = Answer("Year 4 Month 2 Days 29");
  ExpectDialogues({
      {"at the prompt",
       "2 4\n\x1A"
       "3 5\n",
       leap + Answer(""), "3 5\n"},
      {"right after a year, with blanks after it",
       "2 4\x1A"
       "  3 5\n",
       leap + Answer(""), "  3 5\n"},
  });
  ExpectFailures({
      {"after a month", "2\x1A 4\n", prompt, " 4\n",
       "K17: cannot read the year: the input ended\n"},
  });
}
#endif

// At the start of a line Ctrl-D makes a read bring nothing, which is the end of the input; after
// part of a line it only hands over what was typed, so "20" and "24" still make 2024. The lines
// behind the end must stay in the terminal for whoever reads it next, such as the shell that would
// run "ls".
TEST(Dialogue, ReadsATerminalLineByLine) {
  using testing_streams::ctrl_d;
  // Unlike leap in the other tests, this one includes the header, since these cases go to
  // ExpectAtTerminal directly.
  const std::string leap = header + Answer("Year 2024 Month 2 Days 29");
  testing_streams::ExpectAtTerminal(
      RunDialogue,
      {
          {"Ctrl-D typed ahead", "2 2024\n" + ctrl_d + "3 5\n0\n",
           leap + Answer(""), "3 5\n0\n", ""},
          {"Ctrl-D between month and year", "2\n" + ctrl_d + "2024\n0\n",
           header + prompt, "2024\n0\n",
           "K17: cannot read the year: the input ended\n"},
          {"lines after month 0", "2 2024\n0\nls\n", leap + prompt, "ls\n", ""},
          {"Ctrl-D after part of a line", "2 20" + ctrl_d + "24\n0\nls\n",
           leap + prompt, "ls\n", ""},
      });
}

TEST(Dialogue, StopsReadingWhenTheOutputFails) {
  // Room for the header and the first answer only.
  const std::string first = Answer("Year 4 Month 2 Days 29");
  const auto run = testing_streams::RunTrickled(
      RunDialogue, "2 4\n3 5\n6 7\n0\n", header.size() + first.size());
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.written, header + first);
  EXPECT_EQ(run.errors,
            std::string("K17: write error: ") + std::strerror(EPIPE) + "\n");
  // The 4 had to be read for the first answer. The second prompt then finds no room, so the line
  // end behind the 4 and all later pairs must still be there.
  EXPECT_EQ(run.unread, "\n3 5\n6 7\n0\n");
}

// Output to a device with room for its first room bytes only, as a disk
// that fills: through a buffer of buffer_size bytes (none for 0), which goes
// to the device when it fills or is flushed, as a file's buffer does. The
// write that finds no room fails, with ENOSPC in errno.
class FillingDevice : public std::streambuf {
 public:
  FillingDevice(std::size_t room, std::size_t buffer_size)
      : room_(room), buffer_(buffer_size, '\0') {
    // With a buffer of size 0 the put area is empty, so each byte written goes to overflow on its
    // own and a failure shows at that very byte. The put area points into buffer_, which must
    // therefore keep its size.
    setp(buffer_.data(), buffer_.data() + buffer_.size());
  }

  // Holds only bytes that reached the device; those still waiting in the buffer are not among
  // them.
  const std::string& written() const { return written_; }

 protected:
  // Called when the put area is full or absent. The waiting bytes go out first, so the order of
  // the output is kept, and then c is stored in the emptied buffer or, without one, handed
  // straight to the device.
  int_type overflow(int_type c) override {
    if (!Deliver()) {
      return traits_type::eof();
    }
    // A call with eof brings no byte and asks only for the flush; not_eof turns it into a value
    // that does not read as failure.
    if (traits_type::eq_int_type(c, traits_type::eof())) {
      return traits_type::not_eof(c);
    }
    if (buffer_.empty()) {
      const char byte = traits_type::to_char_type(c);
      return Take(&byte, 1) ? c : traits_type::eof();
    }
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
  }
  // The -1 makes std::ostream::flush set badbit, which is how a failure of buffered output reaches
  // the writer.
  int sync() override { return Deliver() ? 0 : -1; }

 private:
  // The put area is reset even when the device took only part of it, so the rest is dropped. A
  // later flush with nothing new to deliver returns success: only the state of the stream still
  // tells of the failure.
  bool Deliver() {
    const bool taken =
        Take(pbase(), static_cast<std::size_t>(pptr() - pbase()));
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    return taken;
  }
  bool Take(const char* bytes, std::size_t size) {
    // written_ never grows past room_, so the subtraction cannot wrap. With room 6 and 4 bytes
    // written, a request for 5 adds 2 and then fails, as a partial write to a full disk does.
    const std::size_t taken = std::min(size, room_ - written_.size());
    written_.append(bytes, taken);
    if (taken < size) {
      // Set after the append, so that nothing done there can replace the reason that the dialogue
      // has to report.
      errno = ENOSPC;
      return false;
    }
    return true;
  }

  std::size_t room_;
  std::string buffer_;
  std::string written_;
};

// Input that comes in the pieces given, one a read (an sgetn too takes no
// more than one): from a pipe, where each read may wait, or from a file,
// whose buffer tells how many bytes are left, so that no read waits.
class PieceInput : public testing_streams::ReadAtATime {
 public:
  PieceInput(std::vector<std::string> pieces, bool file)
      : pieces_(std::move(pieces)), file_(file) {}

  // What the dialogue has not taken.
  std::string unread() const {
    // First the part of the current piece not yet taken, then the pieces never handed out. Before
    // the first read both pointers are null and the range is empty.
    std::string rest(gptr(), egptr());
    for (std::size_t i = next_; i < pieces_.size(); ++i) {
      rest += pieces_[i];
    }
    return rest;
  }

 protected:
  int_type underflow() override {
    if (next_ == pieces_.size()) {
      return traits_type::eof();
    }
    // A reference, not a copy, because the get area set below points into the piece and must
    // outlive this call.
    std::string& piece = pieces_[next_++];
    setg(piece.data(), piece.data(), piece.data() + piece.size());
    // Reads the first byte without a check, so no piece may be empty.
    return traits_type::to_int_type(piece[0]);
  }
  // The stream library asks this through in_avail once the get area is used up. A sum above 0
  // promises that many bytes without a wait; 0 promises nothing, so a reader has to expect that
  // the next read blocks.
  std::streamsize showmanyc() override {
    if (!file_) {
      return 0;
    }
    std::streamsize left = 0;
    for (std::size_t i = next_; i < pieces_.size(); ++i) {
      left += static_cast<std::streamsize>(pieces_[i].size());
    }
    return left;
  }

 private:
  std::vector<std::string> pieces_;
  bool file_;
  // Counts the pieces handed out; the last of them may still be partly unread in the get area.
  std::size_t next_ = 0;
};

// The dialogue's input in pieces, one a read, from a file or a pipe; the
// room of a device that fills and the buffer before it; what reaches the
// device, and what is left unread after the failure.
struct WriteFailure {
  const char* name;
  std::vector<std::string> pieces;
  bool file;
  std::size_t room;
  std::size_t buffer;
  std::string written;
  std::string unread;
};

// The dialogue must say the write error, with status 1, and read no more.
void ExpectWriteFailure(const WriteFailure& c) {
  SCOPED_TRACE(c.name);
  FillingDevice device(c.room, c.buffer);
  PieceInput input(c.pieces, c.file);
  std::istream in(&input);
  std::ostream out(&device);
  std::ostringstream err;
  EXPECT_EQ(RunDialogue(in, out, err), 1);
  // Nothing here flushes out after the run, so bytes that RunDialogue left in the buffer would be
  // missing from this comparison.
  EXPECT_EQ(device.written(), c.written);
  EXPECT_EQ(err.str(),
            std::string("K17: write error: ") + std::strerror(ENOSPC) + "\n");
  // Compares bytes taken from the stream, so a piece fetched but not used still counts as unread.
  EXPECT_EQ(input.unread(), c.unread) << "read on after the failure";
}

TEST(Dialogue, SaysAWriteErrorWhereverTheOutputFails) {
  // The first line of the header on its own, so that a case can place the failure inside the
  // second line.
  const std::string banner = "K17, Quenlor\n";
  const std::string leap = Answer("Year 2024 Month 2 Days 29");
  const std::string all = header + leap + prompt;  // for "2 2024\n0\n"
  constexpr std::size_t unbuffered = 0;
  // More than any of these dialogues writes, so the buffer never fills and bytes reach the device
  // only by a flush.
  constexpr std::size_t buffered = 4096;
  // The room places the failure. Room for the header and 12 bytes more takes the 6 bytes of the
  // prompt and "Year 2", and by then the year has been read, so the line end behind it is the
  // first unread byte. In the buffered cases with room for header and prompt, the flush before the
  // first read just fits; the next one, with the answer, finds no room, and the piece that would
  // have been read then must remain.
  const WriteFailure cases[] = {
      // Unbuffered, a write fails where it is made.
      {"in the banner",
       {"2 2024\n0\n"},
       false,
       4,
       unbuffered,
       "K17,",
       "2 2024\n0\n"},
      {"in the hint",
       {"2 2024\n0\n"},
       false,
       banner.size() + 3,
       unbuffered,
       banner + "'0'",
       "2 2024\n0\n"},
      {"in the first prompt",
       {"2 2024\n0\n"},
       false,
       header.size() + 3,
       unbuffered,
       header + "M,Y",
       "2 2024\n0\n"},
      {"in an answer",
       {"2 2024\n0\n"},
       false,
       header.size() + 12,
       unbuffered,
       all.substr(0, header.size() + 12),
       "\n0\n"},
      {"in the next prompt",
       {"2 2024\n0\n"},
       false,
       header.size() + leap.size() + 1,
       unbuffered,
       header + leap + "M",
       "\n0\n"},
      {"in the line end at the end of the input",
       {"2 2024\n"},
       false,
       all.size(),
       unbuffered,
       all,
       ""},
      // Buffered, the failure shows when the output is flushed: before a
      // read that waits, and at the end.
      {"at the wait before the first read",
       {"1,2024\n0\n"},
       false,
       0,
       buffered,
       "",
       "1,2024\n0\n"},
      {"at the wait before a month",
       {"2 2024\n", "0\n"},
       false,
       header.size() + prompt.size(),
       buffered,
       header + prompt,
       "0\n"},
      {"at the wait before a year",
       {"2 2024\n3", " 5\n0\n"},
       false,
       header.size() + prompt.size(),
       buffered,
       header + prompt,
       " 5\n0\n"},
      // Cut short by the failure, what was read of a number or a word is
      // not what the input holds.
      {"at the wait after a month's sign",
       {"2 2024\n-", "5 1\n0\n"},
       false,
       header.size() + prompt.size(),
       buffered,
       header + prompt,
       "5 1\n0\n"},
      {"at the wait after a year's sign",
       {"2 2024\n3 +", "5\n0\n"},
       false,
       header.size() + prompt.size(),
       buffered,
       header + prompt,
       "5\n0\n"},
      {"at the wait inside a word",
       {"2 2024\nab", "c 1\n"},
       false,
       header.size() + prompt.size(),
       buffered,
       header + prompt,
       "c 1\n"},
      {"at the end, from a file",
       {"2 2024\n", "0\n"},
       true,
       0,
       buffered,
       "",
       ""},
      {"at the end of the input at the prompt, from a file",
       {"2 2024\n"},
       true,
       all.size(),
       buffered,
       all,
       ""},
  };
  for (const WriteFailure& c : cases) {
    ExpectWriteFailure(c);
  }
}

TEST(Dialogue, StopsWhereTheAnswerThatFailedWasMadeInAFullRoom) {
  // 3000 pairs fill the answers' room once and more, 29 bytes of text each
  // ("Year 2 Month 2 Days 28", a line end, the prompt): plain ones, which
  // are answered at once after the first of a read, and ones with a zero
  // before the month, which the rules read. The input is left right after
  // the pair whose text the failing byte is in.
  const std::string start = header + prompt;
  constexpr std::size_t text = 29;
  const struct {
    const char* name;
    std::size_t failing;  // the failing byte, from the start of the answers
  } cases[] = {
      {"in the first", 3},
      {"in a prompt", 2 * text + 25},
      // The first room is written with the banner and 2256 answers, when
      // it has room for no longest answer more.
      {"in the first of the next room", 2256 * text},
      {"in the room after the first", 2500 * text + 7},
      {"in the last", 2999 * text + 28},
  };
  for (const std::string pair_text : {"2 2\n", "02 2\n"}) {
    std::string input;
    for (int i = 0; i < 3000; ++i) {
      input += pair_text;
    }
    for (const auto& c : cases) {
      const std::size_t pair = c.failing / text + 1;  // the pair of that text
      FillingDevice device(start.size() + c.failing, 0);
      PieceInput in_buf({input + "0\n"}, false);
      std::istream in(&in_buf);
      std::ostream out(&device);
      std::ostringstream err;
      SCOPED_TRACE(pair_text + c.name);
      EXPECT_EQ(RunDialogue(in, out, err), 1);
      EXPECT_EQ(device.written().size(), start.size() + c.failing);
      EXPECT_EQ(in_buf.unread(),
                input.substr(pair * pair_text.size() - 1) + "0\n");
    }
  }
}

TEST(Dialogue, EndsWithStatusOneWhenTheInputCannotBeRead) {
  // Room without limit leaves the failed read as the only failure. It comes after month 3, where a
  // plain end of the input would be reported as a year that cannot be read; the read error must be
  // reported instead.
  const auto run = testing_streams::RunTrickled(RunDialogue, "2 4\n3",
                                                std::string().max_size(), true);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.written, header + Answer("Year 4 Month 2 Days 29") + prompt);
  EXPECT_EQ(run.errors,
            "K17: read error: " + std::generic_category().message(EIO) + "\n");
  // After the read has failed, the dialogue must not try the input again.
  EXPECT_EQ(run.reads_at_end, 1);
}

}  // namespace
