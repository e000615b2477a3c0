#include "dialogue/chunk_input.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <ios>
#include <istream>
#include <span>
#include <streambuf>
#include <string>
#include <string_view>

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

}  // namespace

std::size_t ReadChunk(std::istream& in, std::span<char> room,
                      std::string& failure) {
  // A stream buffer reports a read error (a closed standard input, a folder
  // given as input) by throwing; the input ends there, with badbit.
  try {
    const std::streamsize got = in.rdbuf()->sgetn(
        room.data(), static_cast<std::streamsize>(room.size()));
    if (got > 0) {
      return static_cast<std::size_t>(got);
    }
    // Remembered, so that a terminal is not asked again after Ctrl-D.
    in.setstate(std::ios_base::eofbit);
  } catch (const std::ios_base::failure& e) {
    in.setstate(std::ios_base::badbit);
    failure = "read error: " + e.code().message();
  }
  return 0;
}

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

// Pipes and terminals cannot be sought on POSIX systems: the call fails
// and changes nothing. On Windows a seek on a pipe succeeds and does no
// harm, since reads from a pipe ignore the position; a console has a
// stream buffer of its own, which cannot be sought.
void GiveBack(std::streambuf& buf, std::size_t unused) {
  buf.pubseekoff(-static_cast<std::streamoff>(unused), std::ios_base::cur,
                 std::ios_base::in);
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
