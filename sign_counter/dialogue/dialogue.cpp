#include "dialogue/dialogue.h"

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

#include "counting/path_list.h"

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace {

#ifdef _WIN32
// Standard input is read in binary on Windows as well, and byte 0x1A
// (Ctrl+Z) ends the text there, as it does in the C runtime's text mode.
constexpr bool ctrl_z_ends_text = true;
#else
constexpr bool ctrl_z_ends_text = false;
#endif

// Room for one read, of at most 64 KiB: what the stream buffer holds, or
// when it holds nothing, what one read of it brings (see ReadChunk).
using Chunk = std::array<char, 1 << 16>;

// Most blocks' answers are written a fixed number at a time, in rounds,
// whatever the number of their lines: a branch on that number would often be
// mispredicted. A block that ends at most few_lines_round lines (lines of
// about 32 bytes or more) gets one round of that many answers of one or two
// digits; a block of more lines gets rounds of many_lines_round answers of
// one digit, one round when its lines are of 8 bytes or more.
template <Layout layout>
constexpr std::size_t few_lines_round = block_bytes<layout> / 32;
template <Layout layout>
constexpr std::size_t many_lines_round = block_bytes<layout> / 8;

// The answers of the short answer table: counts below this have one, of up
// to three digits.
constexpr std::uint32_t short_answer_limit = 256;
// A block's lines are answered from it, in rounds, when their signs
// together are below this: two digits at most.
constexpr std::uint32_t two_digit_limit = 100;

// The answers to a chunk's lines are gathered in one buffer and sent to the
// stream once per read rather than once per line. A line of n bytes and its
// line feed get an answer of at most n digits (1 for n = 0), a line end of
// at most 2 bytes and a prompt: at most 4 bytes of answers for each byte of
// the chunk. Past them come:
constexpr std::size_t answer_slack = 128;
// the digits of a count from earlier reads, which the first line may carry,
constexpr std::size_t carried_digits = 20;
// the two answers to the end of the input, the last line's and its own,
constexpr std::size_t end_answers = 28;
// and the answers that a round stores beyond the last one, one digit each,
// with the 8-byte store of the last.
constexpr std::size_t round_overrun =
    (std::max(many_lines_round<Layout::wide>,
              many_lines_round<Layout::batched>) -
     1) *
        4 +
    sizeof(std::uint64_t);
static_assert(carried_digits + end_answers + round_overrun <= answer_slack);
constexpr std::size_t answer_room = 4 * std::tuple_size_v<Chunk> + answer_slack;

// Where the dialogue stands: where the next answer goes, and what follows
// each count; and of the line being read, which may have begun in an
// earlier chunk, where it began in this one and, while it goes on past the
// chunk, its count, its length and its last byte so far.
template <Layout layout>
struct DialogueState {
  char* next_answer = nullptr;
  std::array<char, 4> after_count{};  // the line end (LF or CR LF), '>'
  std::size_t line_end_size = 0;
  // The line feed mask of the last block answered, or one with a line feed
  // just before the lines of a chunk, which begin a line: enough to tell a line
  // of no byte or one. The block answered last may be an earlier one than
  // the block before, which has no line feed then: a block may then be
  // taken for one that ends such a line when it does not, never the other
  // way round.
  BlockMask<layout> line_feeds_before = 0;
  std::size_t used = 0;  // once ended, the chunk's bytes up to the empty line
  std::uint64_t carried_count = 0;
  // 0 when no line is carried; exact up to 2, which is all that it takes to
  // tell the empty line.
  std::uint64_t carried_length = 0;
  char carried_last = '\0';
  bool ended = false;  // the empty line has been answered
};

// Hands the answers gathered so far to the output stream.
template <Layout layout>
void Send(std::ostream& out, std::string& answers,
          DialogueState<layout>& state) {
  out.write(answers.data(), state.next_answer - answers.data());
  state.next_answer = answers.data();
}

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
template <Layout layout>
char* WriteAnswer(char* p, std::uint64_t count,
                  const DialogueState<layout>& state, bool prompt) {
  p = WriteCount(p, count);
  std::memcpy(p, state.after_count.data(), state.after_count.size());
  return p + state.line_end_size + (prompt ? 1 : 0);
}

// The answers to counts below short_answer_limit as 8 bytes each, for a
// line end of line_end_size bytes (LF, or CR LF): the answer, with a
// prompt, and its length in the last byte. A block's lines that are
// answered from them have fewer than two_digit_limit signs, and what is
// taken past its last line feed fewer than two_digit_limit + block_bytes.
// They are constants, so that the code that uses them needs no register for
// where they are, nor for how long an answer of one digit is: 32-bit x86
// has few registers to spare.
using ShortAnswers = std::array<std::uint64_t, short_answer_limit>;
static_assert(two_digit_limit + block_bytes<Layout::wide> <=
              short_answer_limit);
using AnswerBytes = std::array<char, sizeof(std::uint64_t)>;

constexpr ShortAnswers ShortAnswersFor(std::size_t line_end_size) {
  ShortAnswers answers{};
  for (std::size_t count = 0; count < answers.size(); ++count) {
    AnswerBytes bytes{};
    std::size_t size = 0;
    for (std::size_t unit = count >= 100  ? 100
                            : count >= 10 ? 10
                                          : 1;
         unit != 0; unit /= 10) {
      bytes.at(size++) = static_cast<char>('0' + count / unit % 10);
    }
    if (line_end_size == 2) {
      bytes.at(size++) = '\r';
    }
    bytes.at(size++) = '\n';
    bytes.at(size++) = '>';
    bytes.back() = static_cast<char>(size);
    answers.at(count) = std::bit_cast<std::uint64_t>(bytes);
  }
  return answers;
}

template <std::size_t line_end_size>
constexpr ShortAnswers short_answers = ShortAnswersFor(line_end_size);

// The length of an answer of ShortAnswers.
std::size_t AnswerLength(std::uint64_t answer) {
  return static_cast<std::size_t>(std::bit_cast<AnswerBytes>(answer).back());
}

// All ones when the block has a line feed, else none (see AllOnesIf).
template <typename Block>
std::size_t IfLineFeeds(const Block& block) {
  return AllOnesIf<std::size_t>(block.line_feed_bits != 0);
}

// Answers a line with count signs in this chunk, and those that earlier
// chunks carry; the line is empty or not, and its line feed is at
// line_feed. So the lines are answered that may be the empty line, that
// began in an earlier chunk, or that have many signs. False after the empty
// line.
template <Layout layout>
bool AnswerLine(DialogueState<layout>& state, std::uint32_t count, bool empty,
                std::size_t line_feed) {
  state.ended = empty;
  state.used = line_feed + 1;
  state.next_answer = WriteAnswer(state.next_answer,
                                  state.carried_count + count, state, !empty);
  state.carried_count = 0;
  state.carried_length = 0;
  return !empty;
}

// Whether the line that ends at the line feed at line_feed of text, which
// begins a line, is the empty line: no byte, or one CR. A CR just before
// the LF belongs to the line end, so that CR LF line ends read as the C
// runtime's text mode reads them.
bool EndsEmptyLine(std::string_view text, std::size_t line_feed) {
  const auto line_feed_at = [&text, line_feed](std::size_t back) {
    return line_feed < back || text[line_feed - back] == '\n';
  };
  return line_feed_at(1) || (text[line_feed - 1] == '\r' && line_feed_at(2));
}

// Whether the block may end a line of no byte or of one, and so the empty
// line: a line feed one or two bytes after another, in the block or at the
// end of the one before it.
template <Layout layout, typename Block>
bool MayEndAShortLine(const DialogueState<layout>& state, const Block& block) {
  constexpr std::size_t last = block_bytes<layout> - 1;
  const BlockMask<layout> feeds = block.line_feed_bits;
  const BlockMask<layout> before = state.line_feeds_before;
  return (feeds & (feeds << 1 | before >> last | feeds << 2 |
                   before >> (last - 1))) != 0;
}

// Answers a block that ends at most few_lines_round lines, of fewer than
// two_digit_limit signs together, in one round of answers of one or two
// digits. The count of a take past the last line feed is under
// two_digit_limit + block_bytes, the most that the block's first line could
// have when it does not end here.
template <std::size_t line_end_size, Layout layout, typename Block>
void AnswerFewLines(DialogueState<layout>& state, Block block) {
  char* p = state.next_answer;
  for (std::size_t i = 0; i < few_lines_round<layout>; ++i) {
    const std::size_t answered = IfLineFeeds(block);
    const std::uint64_t answer = short_answers<line_end_size>[TakeLine(block)];
    std::memcpy(p, &answer, sizeof answer);
    p += AnswerLength(answer) & answered;
  }
  state.next_answer = p;
}

// Answers a block of lines of fewer than 10 signs together in rounds of
// answers of one digit, each with a line end and a prompt.
template <std::size_t line_end_size, Layout layout, typename Block>
void AnswerManyLines(DialogueState<layout>& state, Block block,
                     std::uint32_t lines) {
  constexpr std::size_t one_digit = 1 + line_end_size + 1;
  char* p = state.next_answer;
  state.next_answer += lines * one_digit;
  do {
    for (std::size_t i = 0; i < many_lines_round<layout>; ++i) {
      std::memcpy(p, &short_answers<line_end_size>[TakeLine(block)],
                  sizeof(std::uint64_t));
      p += one_digit;
    }
  } while (block.line_feed_bits != 0);
}

// Answers the lines that the block ends, as a mix of the ways above. False
// after the empty line.
template <std::size_t line_end_size, Layout layout, typename Block>
bool AnswerBlock(DialogueState<layout>& state, const Block& block,
                 std::string_view text) {
  const bool short_line = MayEndAShortLine(state, block);
  state.line_feeds_before = block.line_feed_bits;
  const std::uint32_t count = SignsOfLinesEnded(block);
  const std::uint32_t lines = LinesEnded(block);
  if (!short_line && lines <= few_lines_round<layout> &&
      count < two_digit_limit) {
    AnswerFewLines<line_end_size>(state, block);
    return true;
  }
  if (!short_line && count < 10) {
    AnswerManyLines<line_end_size>(state, block, lines);
    return true;
  }
  auto each_line = [&text](DialogueState<layout>& s, std::size_t line_feed,
                           std::uint32_t signs_of_line) {
    return AnswerLine(s, signs_of_line, EndsEmptyLine(text, line_feed),
                      line_feed);
  };
  return ReportEachLine(state, block, each_line);
}

// The length of the line that goes on after the last line feed of lines,
// which begin a line: exact up to 2 (see DialogueState).
std::uint64_t OpenLength(std::string_view lines) {
  const std::size_t n = lines.size();
  if (lines[n - 1] == '\n') {
    return 0;
  }
  return n == 1 || lines[n - 2] == '\n' ? 1 : 2;
}

// Answers the line that an earlier chunk began and text ends, if it ends
// there; returns where the lines after it begin, or the end of text, where
// the line goes on.
template <Layout layout>
std::size_t AnswerCarriedLine(Path path, std::string_view text,
                              DialogueState<layout>& state) {
  std::size_t line_feed = text.size();
  const std::uint32_t count = CountSignsByBlock<layout>(
      path, text, state,
      [&text, &line_feed](DialogueState<layout>& s, auto block) {
        if (block.line_feed_bits == 0) {
          return true;
        }
        line_feed = block.at + static_cast<std::size_t>(
                                   std::countr_zero(block.line_feed_bits));
        const std::uint64_t length = s.carried_length + line_feed;
        const char last = line_feed != 0 ? text[line_feed - 1] : s.carried_last;
        AnswerLine(s, TakeLine(block),
                   length == 0 || (length == 1 && last == '\r'), line_feed);
        return false;
      });
  if (line_feed == text.size()) {
    state.carried_count += count;
    state.carried_length += text.size();
    state.carried_last = text.back();
    return line_feed;
  }
  return line_feed + 1;
}

// Answers the lines that text ends, and takes the part of a line after the
// last line feed into what the line carries on to the next chunk. A line
// carried from an earlier chunk is answered first, on its own, so that the
// blocks need not ask whether their first line is one.
template <std::size_t line_end_size, Layout layout>
void AnswerChunk(Path path, std::string_view text,
                 DialogueState<layout>& state) {
  const std::size_t from =
      state.carried_length != 0 ? AnswerCarriedLine(path, text, state) : 0;
  if (state.ended || from == text.size()) {
    return;
  }
  const std::string_view lines = text.substr(from);
  state.line_feeds_before = BlockMask<layout>{1} << (block_bytes<layout> - 1);
  const std::uint32_t open_count = CountSignsByBlock<layout>(
      path, lines, state, [&lines](DialogueState<layout>& s, auto block) {
        return AnswerBlock<line_end_size>(s, block, lines);
      });
  if (state.ended) {
    state.used += from;
    return;
  }
  state.carried_count += open_count;
  state.carried_length = OpenLength(lines);
  state.carried_last = text.back();
}

// The same, with the line end that state has.
template <Layout layout>
void AnswerChunk(Path path, std::string_view text,
                 DialogueState<layout>& state) {
  if (state.line_end_size == 2) {
    AnswerChunk<2>(path, text, state);
  } else {
    AnswerChunk<1>(path, text, state);
  }
}

// Answers the end of the input (or of the output): a last line without a
// line feed like any other, then the end itself as the empty line.
template <Layout layout>
void AnswerTheEnd(DialogueState<layout>& state) {
  if (state.carried_length > 0) {
    state.next_answer =
        WriteAnswer(state.next_answer, state.carried_count, state, true);
  }
  state.next_answer = WriteAnswer(state.next_answer, 0, state, false);
}

// Moves the next piece of input into chunk and returns its size, 0 once the
// input has ended or could not be read; a read error is said in failure.
//
// A piece is what the stream buffer holds, and when it holds nothing, what
// one read brings: never more. A terminal hands over one line per read and
// a read that brings nothing is Ctrl-D, the end of the input there, while
// its count of waiting bytes covers every line typed ahead. Taking that
// count at once would read on past a Ctrl-D, and past the empty line into
// lines meant for whatever runs next.
std::size_t ReadChunk(std::istream& in, Chunk& chunk, std::string& failure) {
  std::streambuf& buf = *in.rdbuf();
  // A file stream buffer reports a read error (a closed standard input, a
  // folder given as input) by throwing; the input ends there, with badbit.
  try {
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

// On Windows, the text up to a Ctrl+Z, which ends the input there; the
// bytes after it are unused.
std::string_view TextBeforeCtrlZ(std::string_view text, std::istream& in,
                                 std::size_t& unused) {
  const std::size_t mark =
      ctrl_z_ends_text ? FindByte(text, '\x1A') : std::string_view::npos;
  if (mark == std::string_view::npos) {
    return text;
  }
  in.setstate(std::ios_base::eofbit);
  // The mark is used, as the empty line's line feed is.
  unused = text.size() - mark - 1;
  return text.substr(0, mark);
}

// Moves a file given as input back to just after the last byte used, unused
// bytes before where its stream buffer stands, so that what reads the file
// next goes on from there. A file stream buffer asked where it stands may
// answer without moving the file, so the file is then sent there. Pipes and
// terminals cannot be sought on POSIX systems: both calls fail and change
// nothing. On Windows a seek on a pipe succeeds and does no harm, since
// reads from a pipe ignore the position; a console has a stream buffer of
// its own and is never sought.
void GiveBack(std::streambuf& buf, std::size_t unused) {
  const std::streampos here =
      buf.pubseekoff(-static_cast<std::streamoff>(unused), std::ios_base::cur,
                     std::ios_base::in);
  if (here != std::streampos(std::streamoff(-1))) {
    buf.pubseekpos(here, std::ios_base::in);
  }
}

// The dialogue (see RunDialogue), its blocks laid out as layout says.
template <Layout layout>
int Converse(std::istream& in, std::ostream& out, std::ostream& err, Path path,
             std::string_view hint, std::string_view line_end,
             const std::function<std::string()>& write_reason) {
  std::string answers(std::max(answer_room, hint.size() + line_end.size() + 1),
                      '\0');
  DialogueState<layout> state;
  state.line_end_size = line_end.copy(state.after_count.data(), 2);
  state.after_count[state.line_end_size] = '>';
  state.next_answer = answers.data() + hint.copy(answers.data(), hint.size());
  state.next_answer += line_end.copy(state.next_answer, line_end.size());
  *state.next_answer++ = '>';
  // The input is taken a chunk at a time, and a line is counted piece by
  // piece as it passes, so a line of any length needs no more memory than a
  // chunk. The output is flushed before every read, which may wait.
  std::size_t unused = 0;  // bytes of the last chunk after the last one used
  std::string failure;     // why the input failed
  Chunk chunk;
  while (!state.ended) {
    Send(out, answers, state);
    const std::size_t size =
        in.good() && out.flush() ? ReadChunk(in, chunk, failure) : 0;
    if (size == 0) {
      break;
    }
    unused = 0;
    const std::string_view text =
        TextBeforeCtrlZ(std::string_view(chunk.data(), size), in, unused);
    AnswerChunk(path, text, state);
    if (state.ended) {
      unused = size - state.used;
    }
  }
  if (!state.ended && failure.empty()) {
    // After a read error the line cut off by it was not read whole, and the
    // end was never reached: neither is answered.
    AnswerTheEnd(state);
  }
  Send(out, answers, state);
  if (!out.flush() && failure.empty()) {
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

}  // namespace

int RunDialogue(std::istream& in, std::ostream& out, std::ostream& err,
                Path path, Layout layout, std::string_view hint,
                std::string_view line_end,
                const std::function<std::string()>& write_reason) {
  switch (layout) {
    case Layout::wide:
      return Converse<Layout::wide>(in, out, err, path, hint, line_end,
                                    write_reason);
    case Layout::batched:
      return Converse<Layout::batched>(in, out, err, path, hint, line_end,
                                       write_reason);
  }
  return Converse<default_layout>(in, out, err, path, hint, line_end,
                                  write_reason);
}

std::size_t FindByte(std::string_view text, char byte) {
  std::size_t at = 0;
#if defined(__SSE2__)
  const __m128i wanted = _mm_set1_epi8(byte);
  for (; text.size() - at >= 16; at += 16) {
    const __m128i bytes =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
    const auto found = static_cast<std::uint32_t>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, wanted)));
    if (found != 0) {
      return at + static_cast<std::size_t>(std::countr_zero(found));
    }
  }
#endif
  for (; at < text.size(); ++at) {
    if (text[at] == byte) {
      return at;
    }
  }
  return std::string_view::npos;
}
