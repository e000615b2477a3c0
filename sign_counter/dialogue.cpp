#include "dialogue.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "signs.h"

namespace {

// "Пустую строку для выхода" ("an empty line to leave") in Windows-1251.
constexpr std::string_view leave_hint =
    "\xCF\xF3\xF1\xF2\xF3\xFE \xF1\xF2\xF0\xEE\xEA\xF3 \xE4\xEB\xFF "
    "\xE2\xFB\xF5\xEE\xE4\xE0\n";

#ifdef _WIN32
// The C runtime reads standard input in text mode and has already turned
// every CR LF into LF.
constexpr bool strip_cr = false;
#else
// No text mode here: a CR just before the LF belongs to the line end, so that
// a file saved with CR LF line ends reads as it does on Windows.
constexpr bool strip_cr = true;
#endif

// One read's worth of input.
using Chunk = std::array<char, 1 << 16>;

void Write(std::ostream& out, std::string_view text) {
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

// Moves the next piece of input into chunk and returns its size, 0 once the
// input has ended or the output has failed (nothing read could be answered
// then). Whatever is already waiting is taken without blocking;
// only when nothing is, the answers written so far are flushed before the
// read that waits, so output is flushed only when it has to be.
std::size_t Refill(std::istream& in, std::ostream& out, Chunk& chunk) {
  if (!in.good() || !out) {
    return 0;
  }
  std::streambuf& buf = *in.rdbuf();
  std::streamsize ready = buf.in_avail();
  if (ready <= 0) {
    if (!out.flush()) {
      return 0;
    }
    if (buf.sgetc() == std::char_traits<char>::eof()) {
      // Remembered, so that a terminal is not asked again after Ctrl-D.
      in.setstate(std::ios_base::eofbit);
      return 0;
    }
    ready = buf.in_avail();
  }
  const std::streamsize size = static_cast<std::streamsize>(chunk.size());
  const std::streamsize got = buf.sgetn(chunk.data(), std::min(ready, size));
  if (got <= 0) {
    in.setstate(std::ios_base::eofbit);
    return 0;
  }
  return static_cast<std::size_t>(got);
}

}  // namespace

int RunDialogue(std::istream& in, std::ostream& out) {
  Write(out, leave_hint);
  // The input is taken a chunk at a time and a line is counted piece by piece
  // as it passes, so a line of any length needs no more memory than a chunk.
  Chunk chunk;
  std::size_t pos = 0;
  std::size_t end = 0;
  bool line_empty = false;
  while (!line_empty && out) {
    Write(out, ">");
    std::int64_t count = 0;
    std::int64_t length = 0;
    char last = '\0';
    bool line_feed = false;
    while (!line_feed) {
      if (pos == end) {
        pos = 0;
        end = Refill(in, out, chunk);
        if (end == 0) {
          break;
        }
      }
      const char* piece = chunk.data() + pos;
      const auto* nl =
          static_cast<const char*>(std::memchr(piece, '\n', end - pos));
      line_feed = nl != nullptr;
      const std::size_t size =
          line_feed ? static_cast<std::size_t>(nl - piece) : end - pos;
      if (size > 0) {
        count += CountSigns(std::string(piece, size));
        length += static_cast<std::int64_t>(size);
        last = piece[size - 1];
      }
      pos += size + (line_feed ? 1 : 0);
    }
    if (strip_cr && line_feed && last == '\r') {
      --length;
    }
    // A last line without a line feed is answered like any other; the read
    // after it finds nothing, which is answered as the empty line.
    line_empty = length == 0;
    std::array<char, 24> number;
    char* digits_end =
        std::to_chars(number.data(), number.data() + number.size() - 1, count)
            .ptr;
    *digits_end++ = '\n';
    Write(out, std::string_view(
                   number.data(),
                   static_cast<std::size_t>(digits_end - number.data())));
  }
  out.flush();
  return out ? 0 : 1;
}
