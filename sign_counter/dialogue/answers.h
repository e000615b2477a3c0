#pragma once

// P26's answers: the count of a line's signs, its line end, and the prompt
// for the next line. Most are taken ready-made from a table of short
// answers; the rest are written digit by digit.

#include <array>
#include <bit>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

// The prompt, written before every line that P26 reads: after the hint,
// and after each answer but the last. The short answers, the answers
// written digit by digit and the dialogue's start all take it from here.
inline constexpr char prompt = '>';

// Where the answers stand while a read's text is answered.
struct AnswerState {
  char* next_answer = nullptr;  // where the next answer goes
  // What follows each count: the line end (LF or CR LF), then the prompt.
  std::array<char, 4> after_count{};
  std::size_t line_end_size = 0;
  // The signs that the first line of the text had in earlier reads, beyond
  // those that the counting starts with (see short_answer_limit).
  std::uint64_t extra = 0;
  std::size_t used = 0;  // once ended, the text's bytes up to the empty line
  bool ended = false;    // the empty line has been answered
};

// An answer state for answers with line_end ("\n" or "\r\n") written from
// next_answer on.
AnswerState StartAnswers(std::string_view line_end, char* next_answer);

// The counts below this have a short answer, of up to three digits; a block
// whose lines may have more signs is answered line by line.
inline constexpr std::uint32_t short_answer_limit = 1000;

// The short answers for a line end of line_end_size bytes (LF, or CR LF),
// 8 bytes each: the count's digits, the line end and the prompt, and their
// length in the last byte. They are constants, so that the code that uses
// them needs no register for where they are: 32-bit x86 has few to spare.
using ShortAnswers = std::array<std::uint64_t, short_answer_limit>;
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
    bytes.at(size++) = prompt;
    bytes.back() = static_cast<char>(size);
    answers.at(count) = std::bit_cast<std::uint64_t>(bytes);
  }
  return answers;
}

template <std::size_t line_end_size>
inline constexpr ShortAnswers short_answers = ShortAnswersFor(line_end_size);

// The length of a short answer, its last byte.
inline std::size_t AnswerLength(std::uint64_t answer) {
  return static_cast<std::size_t>(answer >> 56);
}

// The same, of the short answer at answer, read alone: a 32-bit processor
// would take the answer's 8 bytes apart.
inline std::size_t AnswerLengthAt(const std::uint64_t* answer) {
  std::uint8_t length = 0;
  std::memcpy(&length, reinterpret_cast<const char*>(answer) + 7, 1);
  return length;
}

// Writes count in decimal at p; returns where it ends. Counts mostly fit
// 32 bits, which a 32-bit processor divides without a library call.
inline char* WriteCount(char* p, std::uint64_t count) {
  constexpr std::size_t digits = 20;  // as many as any count has
  if (count <= UINT32_MAX) {
    return std::to_chars(p, p + digits, static_cast<std::uint32_t>(count)).ptr;
  }
  // Over 4 GiB of input, whose test runs in the optimised builds only:
  return std::to_chars(p, p + digits, count).ptr;  // GCOVR_EXCL_LINE
}

// Writes the answer to a line with count signs at p, its line end and,
// when another line is to be read, the prompt; returns where it ends.
inline char* WriteAnswer(char* p, std::uint64_t count, const AnswerState& state,
                         bool prompt) {
  p = WriteCount(p, count);
  // The line end and the prompt are stored as four bytes at once, and
  // passed over as far as they belong.
  std::memcpy(p, state.after_count.data(), state.after_count.size());
  return p + state.line_end_size + (prompt ? 1 : 0);
}

// How many bytes of answers a text of text_bytes may need, at most, and
// how many an answer needs past them: a line of n bytes and its line feed
// get at most n digits, a line end of two bytes and a prompt (the empty
// line, of no byte, is answered last), so at most twice the text's bytes;
// past them come the digits of the signs that the first line carries from
// earlier reads (20 at most), the two answers to the end of the input, and
// the 8 bytes stored of a short answer, whole, past its end.
inline constexpr std::size_t answer_slack = 128;
constexpr std::size_t AnswerRoom(std::size_t text_bytes) {
  return 2 * text_bytes + answer_slack;
}
