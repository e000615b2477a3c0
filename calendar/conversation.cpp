#include "conversation.h"

#include <cerrno>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ios>
#include <istream>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>

#ifdef _WIN32
#include <emmintrin.h>

#include <bit>
#endif

namespace {

// The most that one read takes, 64 KiB: a copy of the input and of the
// answers goes as fast in pieces of that size as in larger ones, and this
// bounds the memory to about 200 KiB whatever the input.
constexpr std::size_t piece_bytes = std::size_t{1} << 16;

constexpr std::string_view prompt = "M,Y = ";

#ifdef _WIN32
// Standard input is read in binary on Windows, and byte 0x1A (Ctrl+Z) ends
// the text there, as it does in the C runtime's text mode.
//
// The position of the first Ctrl+Z in text, or npos: 16 bytes at a time,
// since the C runtime's memchr goes a byte at a time.
std::size_t FindCtrlZ(std::string_view text) {
  std::size_t at = 0;
  const __m128i wanted = _mm_set1_epi8(0x1A);
  for (; text.size() - at >= 16; at += 16) {
    const __m128i bytes =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
    const auto found = static_cast<std::uint32_t>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, wanted)));
    if (found != 0) {
      return at + static_cast<std::size_t>(std::countr_zero(found));
    }
  }
  const std::size_t rest = text.substr(at).find('\x1A');
  return rest == std::string_view::npos ? rest : at + rest;
}

// Ends the text read at a Ctrl+Z in it.
void CutAtCtrlZ(Conversation& c) {
  const std::size_t mark = FindCtrlZ(std::string_view(c.input.data(), c.piece));
  if (mark != std::string_view::npos) {
    c.end = mark;
    c.mark_ends_text = true;
  }
}
// Ends the input at the Ctrl+Z that follows the text, once all of that is
// used: the Ctrl+Z is used, as the line end after month 0 is.
void EndAtCtrlZ(Conversation& c) {
  if (c.at == c.end && c.mark_ends_text) {
    c.mark_ends_text = false;
    c.end = ++c.at;
    c.ended = true;
    c.ended_by_mark = true;
  }
}
#else
void CutAtCtrlZ(Conversation& /*c*/) {}
void EndAtCtrlZ(Conversation& /*c*/) {}
#endif

// Ends the input where it stood when the text at offset written of the
// answers' room was made: what was read after it is not used.
void StopAt(Conversation& c, std::size_t written) {
  std::size_t used = c.at;
  for (std::size_t i = c.mark_count; i-- > 0;) {
    if (c.marks[i].answer <= written) {
      used = c.marks[i].used;
      break;
    }
  }
  c.at = used;
  c.end = used;
  c.mark_ends_text = false;
}

// Writes the answers' room to the output, and with flush flushes it. A
// write that fails ends the dialogue where the input stood when the text
// that failed was made, as if it had stopped there: no byte is read once
// the output has failed, and what was read after is not used.
bool Send(Conversation& c, bool flush) {
  const auto size = static_cast<std::streamsize>(c.next);
  const std::streamsize written =
      c.out->good() ? c.out->rdbuf()->sputn(c.answers.data(), size) : 0;
  if (written == size && (!flush || c.out->flush())) {
    c.next = 0;
    c.mark_count = 0;
    return true;
  }
  // Nothing has been called since the write that failed.
  const std::string reason = std::strerror(errno);
  if (written != size) {
    c.out->setstate(std::ios_base::badbit);
    StopAt(c, static_cast<std::size_t>(written));
    c.failure = "write error: " + reason;
  } else if (c.failure.empty()) {
    c.failure = "write error: " + reason;
  }
  c.next = 0;
  c.mark_count = 0;
  c.ended = true;
  c.write_failed = true;
  return false;
}

// Reads a piece into the input's room, after the answers so far are
// written, and flushed when the read may wait: when the stream buffer
// holds nothing and the system has nothing waiting. The stream buffers of
// K17's input (and of the tests) make one read for an sgetn when they
// hold nothing, into the room given: a terminal hands over one line a
// read, and a read that brings nothing is the end of the input there.
void ReadPiece(Conversation& c) {
  std::streambuf& buf = *c.in->rdbuf();
  if (!Send(c, buf.in_avail() <= 0)) {
    return;
  }
  std::streamsize got = 0;
  // A stream buffer reports a read error (a closed standard input, a
  // folder given as input) by throwing; the dialogue ends there.
  try {
    got = buf.sgetn(c.input.data(), static_cast<std::streamsize>(piece_bytes));
  } catch (const std::ios_base::failure& e) {
    c.read_failed = true;
    c.failure = "read error: " + e.code().message();
  }
  if (got <= 0) {
    c.ended = true;
    return;
  }
  c.piece = static_cast<std::size_t>(got);
  c.at = 0;
  c.end = c.piece;
  c.input[c.end] = '\0';  // the end of the text, unless a Ctrl+Z is
  CutAtCtrlZ(c);
}

// Leaves a file given as input just past the last byte used: what the
// stream buffer still holds of the last read is put back there, and the
// file is sought back by the rest, so that what reads it next goes on from
// there. On POSIX systems pipes and terminals cannot be sought: the seek
// fails and changes nothing. On Windows a seek on a pipe succeeds and does
// no harm, since reads from a pipe ignore the position; a console is never
// sought (it has a stream buffer of its own).
void GiveBack(Conversation& c) {
  std::streambuf& buf = *c.in->rdbuf();
  std::size_t unused = c.piece - c.at;
  while (unused > 0 && !std::istream::traits_type::eq_int_type(
                           buf.sungetc(), std::istream::traits_type::eof())) {
    --unused;
  }
  const std::streampos here =
      buf.pubseekoff(-static_cast<std::streamoff>(unused), std::ios_base::cur,
                     std::ios_base::in);
  if (here != std::streampos(std::streamoff(-1))) {
    buf.pubseekpos(here, std::ios_base::in);
  }
}

// Notes where the input stands as text is put at the end of the answers.
void MarkHere(Conversation& c) {
  c.marks[c.mark_count++] = {static_cast<std::uint32_t>(c.next),
                             static_cast<std::uint32_t>(c.at)};
}

}  // namespace

bool MakeRoom(Conversation& c) {
  return c.answers.size() - c.next >= longest_answer || Send(c, false);
}

Conversation StartConversation(std::istream& in, std::ostream& out,
                               std::string_view line_end) {
  Conversation c;
  c.in = &in;
  c.out = &out;
  c.input.assign(piece_bytes + input_slack, '\0');
  c.answers.assign(answer_bytes, '\0');
  c.line_end = line_end;
  c.tails.assign(days_tails * tail_block, '\0');
  for (std::size_t tail = 0; tail < days_tails; ++tail) {
    const std::string days = tail == 0 ? "-1" : std::to_string(tail + 27);
    const std::string text = " Days " + days + c.line_end + std::string(prompt);
    text.copy(c.tails.data() + tail * tail_block, tail_block);
    c.tail_size = text.size();
  }
  Say(c, "K17, Quenlor" + c.line_end + "'0' month for exit" + c.line_end +
             std::string(prompt));
  return c;
}

std::string_view ReadOn(Conversation& c) {
  if (!c.ended && !c.mark_ends_text) {
    ReadPiece(c);
  }
  EndAtCtrlZ(c);
  if (c.at == c.end) {
    return {};
  }
  return {c.input.data() + c.at, c.end - c.at};
}

void Say(Conversation& c, std::string_view text) {
  if (MakeRoom(c)) {
    MarkHere(c);
    c.next += text.copy(c.answers.data() + c.next, text.size());
  }
}

void SayAnswer(Conversation& c, std::int32_t M, std::int32_t Y, int days) {
  if (!MakeRoom(c)) {
    return;
  }
  MarkHere(c);
  char* p = c.answers.data() + c.next;
  p += year_word.copy(p, year_word.size());
  p = std::to_chars(p, p + 11, Y).ptr;
  p += month_word.copy(p, month_word.size());
  p = std::to_chars(p, p + 11, M).ptr;
  const std::size_t tail = DaysTail(days);
  std::memcpy(p, c.tails.data() + tail * tail_block, tail_block);
  c.next = static_cast<std::size_t>(p + c.tail_size - c.answers.data());
}

int EndConversation(Conversation& c, std::ostream& err) {
  if (!c.write_failed) {
    Send(c, true);
  }
  if (!c.read_failed) {
    GiveBack(c);
  }
  if (c.failure.empty()) {
    return 0;
  }
  err << "K17: " << c.failure << '\n' << std::flush;
  return 1;
}
