#include "dialogue.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ios>
#include <string>
#include <string_view>
#include <tuple>

#include "signs.h"

namespace {

#ifdef _WIN32
// Standard input is read in binary on Windows as well, and byte 0x1A
// (Ctrl+Z) ends the text there, as it does in the C runtime's text mode.
constexpr bool ctrl_z_ends_text = true;
#else
constexpr bool ctrl_z_ends_text = false;
#endif

// Room for what the stream buffer holds at a time: a file stream buffer holds
// one read, a string stream all of its string.
using Chunk = std::array<char, 1 << 16>;

// A block's answers are written a few at a time, whatever the number of its
// lines: for up to few_lines lines, of one or two digits; for more,
// many_lines at a time, of one digit.
constexpr std::size_t few_lines = block_bytes / 32;
constexpr std::size_t many_lines = block_bytes / 8;

// The answers to a chunk's lines are gathered in one buffer and sent to the
// stream once per read rather than once per line. A line of n bytes and its
// line feed get an answer of at most n digits (1 for n = 0), a line end of
// at most 2 bytes and a prompt: at most 4 bytes of answers for each byte of
// the chunk. Past them, the first line may carry a count from earlier reads
// (up to 20 digits), the end of the input adds two answers (up to 28 bytes),
// and a block's answers written a few at a time store up to many_lines - 1
// answers of one digit and 8 bytes beyond the last.
constexpr std::size_t answer_room = 4 * std::tuple_size_v<Chunk> + 128;
static_assert(20 + 28 + (many_lines - 1) * 4 + 8 <= 128);

// Hands the answers gathered so far to the output stream.
void Send(std::ostream& out, const std::string& answers, std::size_t& used) {
  out.write(answers.data(), static_cast<std::streamsize>(used));
  used = 0;
}

// The answers to a chunk's lines as they are counted: where the next answer
// goes, and what follows each count; and of the line being read, which may
// have begun in an earlier chunk, where it began in this one and, while it
// goes on past the chunk, its signs, its bytes and its last byte so far.
struct Lines {
  char* p = nullptr;
  std::array<char, 4> after_count{};  // the line end (LF or CR LF), '>'
  std::size_t end_size = 0;           // the line end's bytes
  std::size_t line_start = 0;
  std::uint64_t carried_signs = 0;
  std::uint64_t carried_length = 0;  // 0 when no line is carried
  char carried_last = '\0';
  bool ended = false;  // the empty line has been answered
};

// Writes count in decimal at p; returns where it ends. Counts past one digit
// mostly fit 32 bits, which a 32-bit processor divides without a library
// call.
char* WriteCount(char* p, std::uint64_t count) {
  constexpr std::size_t digits = 20;  // as many as any count has
  if (count < 10) {
    *p++ = static_cast<char>('0' + count);
    return p;
  }
  if (count <= UINT32_MAX) {
    return std::to_chars(p, p + digits, static_cast<std::uint32_t>(count)).ptr;
  }
  return std::to_chars(p, p + digits, count).ptr;
}

// Writes the answer to a line at p, its count, the line end and, when
// another line is to be read, the prompt for it; returns where it ends. The
// line end and the prompt are stored as four bytes at once, and passed over
// as far as they belong.
char* WriteAnswer(char* p, std::uint64_t count, const Lines& l, bool prompt) {
  p = WriteCount(p, count);
  std::memcpy(p, l.after_count.data(), l.after_count.size());
  return p + l.end_size + (prompt ? 1 : 0);
}

// The answers to counts under 256 as 8 bytes each: the answer, with a
// prompt, and its length in the last byte. A block's lines that are
// answered from them have fewer than 100 signs, and what is taken past its
// last line feed fewer than 100 + block_bytes.
constexpr std::size_t short_answer_counts = 256;
static_assert(100 + block_bytes <= short_answer_counts);

std::array<std::uint64_t, short_answer_counts> ShortAnswers(const Lines& l) {
  std::array<std::uint64_t, short_answer_counts> answers{};
  for (std::size_t count = 0; count < answers.size(); ++count) {
    std::array<char, sizeof(std::uint64_t)> bytes{};
    bytes.back() = static_cast<char>(WriteAnswer(bytes.data(), count, l, true) -
                                     bytes.data());
    std::memcpy(&answers[count], bytes.data(), bytes.size());
  }
  return answers;
}

// The length of an answer of ShortAnswers.
std::size_t AnswerLength(std::uint64_t answer) {
  return static_cast<std::size_t>(std::endian::native == std::endian::little
                                      ? answer >> 56
                                      : answer & 0xFF);
}

// Moves the next piece of input into chunk and returns its size, 0 once the
// input has ended, could not be read, or the output has failed (nothing read
// could be answered then). The answers gathered so far go to the output
// stream first, and flushed before the read, which may wait: output is
// flushed whenever the program may wait, and otherwise once per read, not
// once per line.
//
// A piece is what the stream buffer holds, and when it holds nothing, what
// one read brings: never more. A terminal hands over one line per read and
// a read that brings nothing is Ctrl-D, the end of the input there, while
// its count of waiting bytes covers every line typed ahead. Taking that
// count at once would read on past a Ctrl-D, and past the empty line into
// lines meant for whatever runs next.
//
// A read error is said in failure.
std::size_t Refill(std::istream& in, std::ostream& out,
                   const std::string& answers, std::size_t& used, Chunk& chunk,
                   std::string& failure) {
  Send(out, answers, used);
  if (!in.good() || !out) {
    return 0;
  }
  std::streambuf& buf = *in.rdbuf();
  // A file stream buffer reports a read error (a closed standard input, a
  // folder given as input) by throwing; the input ends there, with badbit.
  try {
    // Every read's worth is taken whole (a chunk holds all that a file
    // stream buffer holds), so a read comes next, and may wait: the output
    // is flushed first. Not asking how much input is waiting spares a
    // system call per read.
    if (!out.flush()) {
      return 0;
    }
    // Reads once if the buffer is empty; then in_avail() is what it holds.
    if (buf.sgetc() == std::char_traits<char>::eof()) {
      // Remembered, so that a terminal is not asked again after Ctrl-D.
      in.setstate(std::ios_base::eofbit);
      return 0;
    }
    const std::streamsize held = buf.in_avail();
    const auto size = static_cast<std::streamsize>(chunk.size());
    const std::streamsize got = buf.sgetn(chunk.data(), std::min(held, size));
    if (got <= 0) {
      in.setstate(std::ios_base::eofbit);
      return 0;
    }
    return static_cast<std::size_t>(got);
  } catch (const std::ios_base::failure& e) {
    in.setstate(std::ios_base::badbit);
    failure = "read error: " + e.code().message();
    return 0;
  }
}

// Leaves an input that can be sought, a file, just past the last byte used,
// which lies unused bytes before the stream buffer's position, so that what
// reads the file next goes on from there. Asked where it is, a file stream
// buffer may answer without moving the file itself, so it is also sent
// there. On POSIX systems pipes and terminals cannot be sought: both calls
// fail and change nothing. On Windows a seek on a pipe succeeds and does no
// harm, since reads from a pipe ignore the position; a console is never
// sought (it has a stream buffer of its own).
void GiveBack(std::streambuf& buf, std::size_t unused) {
  const std::streampos here =
      buf.pubseekoff(-static_cast<std::streamoff>(unused), std::ios_base::cur,
                     std::ios_base::in);
  if (here != std::streampos(std::streamoff(-1))) {
    buf.pubseekpos(here, std::ios_base::in);
  }
}

}  // namespace

int RunDialogue(std::istream& in, std::ostream& out, std::ostream& err,
                std::string_view hint, std::string_view line_end,
                const std::function<std::string()>& write_reason) {
  std::string answers(std::max(answer_room, hint.size() + line_end.size() + 1),
                      '\0');
  std::size_t used = hint.copy(answers.data(), hint.size());
  used += line_end.copy(answers.data() + used, line_end.size());
  answers[used++] = '>';
  // The input is taken a chunk at a time, and a line is counted piece by
  // piece as it passes, so a line of any length needs no more memory than a
  // chunk.
  Lines lines;
  lines.end_size = line_end.copy(lines.after_count.data(), 2);
  lines.after_count[lines.end_size] = '>';
  const std::array<std::uint64_t, short_answer_counts> short_answers =
      ShortAnswers(lines);
  std::size_t unused = 0;  // bytes of the last chunk after the last one used
  std::string failure;     // why the input or the output failed
  Chunk chunk;
#if defined(SIGNS_HAVE_AVX2)
  const bool avx2 = HasAvx2();
#endif
  while (!lines.ended) {
    const std::size_t size = Refill(in, out, answers, used, chunk, failure);
    if (size == 0) {
      break;
    }
    std::string_view text(chunk.data(), size);
    unused = 0;
    if (ctrl_z_ends_text) {
      const std::size_t mark = FindByte(text, '\x1A');
      if (mark != std::string_view::npos) {
        text = text.substr(0, mark);
        in.setstate(std::ios_base::eofbit);
        // The mark is used, as the empty line's line feed is.
        unused = size - mark - 1;
      }
    }
    lines.p = answers.data() + used;
    lines.line_start = 0;
    // Answers a line on its own: one that may be the empty line, that began
    // in an earlier chunk, or among others with many signs.
    const auto on_line_feed = [&text](Lines& l, std::size_t line_feed,
                                      std::uint32_t signs) {
      const std::size_t here = line_feed - l.line_start;  // in this chunk
      l.line_start = line_feed + 1;
      const std::uint64_t count = l.carried_signs + signs;
      const std::uint64_t length = l.carried_length + here;
      l.carried_signs = 0;
      l.carried_length = 0;
      // A CR just before the LF belongs to the line end, so that CR LF line
      // ends read as the C runtime's text mode reads them.
      const char last = here != 0 ? text[line_feed - 1] : l.carried_last;
      l.ended = length == 0 || (length == 1 && last == '\r');
      l.p = WriteAnswer(l.p, count, l, !l.ended);
      return !l.ended;
    };
    // Called for every block of text with a line feed in it, and for some
    // with none. Most blocks' lines are answered from the table, with no
    // test per line: a line of two bytes or more is never the empty line,
    // and when the block's lines have fewer than 10 (or 100) signs
    // together, each has fewer. The answers are written a fixed number at a
    // time, whatever the number of lines, since a branch on it would be
    // mispredicted often; what is written past the last answer is written
    // over by the next one, or never sent.
    const auto on_block = [&on_line_feed, &short_answers](
                              Lines& l, auto block) SIGNS_ALWAYS_INLINE {
      const BlockMask feeds = block.line_feeds;
      // The first line feed, or the block's last byte when it has none, so
      // that countr_zero need not test for 0: that would be a branch where
      // the processor has no instruction for it, mispredicted often.
      constexpr BlockMask last_byte = BlockMask{1} << (block_bytes - 1);
      const std::size_t first =
          block.at +
          static_cast<std::size_t>(std::countr_zero(feeds | last_byte));
      // A line of no byte or of one, which may be a CR and so the empty
      // line: a line feed one or two bytes after another, or after the
      // start of the line.
      const bool short_line =
          (feeds & (feeds << 1 | feeds << 2)) != 0 || first - l.line_start < 2;
      if (short_line || l.carried_length != 0) {
        return ReportEachLine(l, block, on_line_feed);
      }
      const std::uint32_t signs = SignsOfLinesEnded(block);
      const std::uint32_t ended = LinesEnded(block);
      if (ended <= few_lines && signs < 100) {
        // Lines about a block long, or longer: answers of one or two
        // digits. The count of a take past the last line feed is under
        // 100 + block_bytes, the most that the block's first line could
        // have when it does not end here.
        char* p = l.p;
        for (std::size_t i = 0; i < few_lines; ++i) {
          const std::size_t answered =
              0 - std::size_t{block.line_feeds != 0 ? 1U : 0U};
          const std::uint64_t answer = short_answers[TakeLine(block)];
          std::memcpy(p, &answer, sizeof answer);
          p += AnswerLength(answer) & answered;
        }
        l.p = p;
      } else if (signs < 10) {
        // Short lines, with one digit each, a line end and a prompt.
        const std::size_t one_digit = 1 + l.end_size + 1;
        char* p = l.p;
        l.p += ended * one_digit;
        do {
          for (std::size_t i = 0; i < many_lines; ++i) {
            std::memcpy(p, &short_answers[TakeLine(block)],
                        sizeof short_answers[0]);
            p += one_digit;
          }
        } while (block.line_feeds != 0);
      } else {
        return ReportEachLine(l, block, on_line_feed);
      }
      // The line after the block's last line feed, when it has one: masks,
      // for the same reason as above.
      const std::size_t after_last =
          block.at + block_bytes -
          static_cast<std::size_t>(std::countl_zero(feeds | 1));
      const std::size_t has_feeds = 0 - std::size_t{feeds != 0 ? 1U : 0U};
      l.line_start = (after_last & has_feeds) | (l.line_start & ~has_feeds);
      return true;
    };
#if defined(SIGNS_HAVE_AVX2)
    const std::uint32_t rest =
        avx2 ? CountSignsByBlockAvx2(text, lines, on_block)
             : CountSignsByBlock(text, lines, on_block);
#else
    const std::uint32_t rest = CountSignsByBlock(text, lines, on_block);
#endif
    used = static_cast<std::size_t>(lines.p - answers.data());
    if (lines.ended) {
      unused = size - lines.line_start;
    } else if (lines.line_start < text.size()) {
      lines.carried_signs += rest;
      lines.carried_length += text.size() - lines.line_start;
      lines.carried_last = text.back();
    }
  }
  if (!lines.ended && failure.empty()) {
    // The input has ended (or the output has failed). A last line without a
    // line feed is answered like any other; the end of the input is then
    // answered as the empty line. After a read error neither is: the line
    // cut off by it was not read whole, and the end was never reached.
    char* p = answers.data() + used;
    if (lines.carried_length > 0) {
      p = WriteAnswer(p, lines.carried_signs, lines, true);
    }
    p = WriteAnswer(p, 0, lines, false);
    used = static_cast<std::size_t>(p - answers.data());
  }
  Send(out, answers, used);
  out.flush();
  if (!out && failure.empty()) {
    // Nothing has been called since the write that failed.
    failure =
        "write error: " +
        (write_reason ? write_reason() : std::string(std::strerror(errno)));
  }
  if (!in.bad()) {
    GiveBack(*in.rdbuf(), unused);
  }
  if (failure.empty()) {
    return 0;
  }
  err << "P26: " << failure << '\n' << std::flush;
  return 1;
}
