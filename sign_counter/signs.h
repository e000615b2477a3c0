#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
// A path for processors with AVX2, chosen at run time: the programs still
// run on any processor with SSE2.
#define SIGNS_HAVE_AVX2 1
#endif

// For the counting's small parts, and for what its callers hand it: inlined
// wherever they are called, so that they are compiled as their caller is
// (on the AVX2 path, a bit count is then one instruction).
#define SIGNS_ALWAYS_INLINE __attribute__((always_inline))

// The ten ASCII punctuation signs. No byte of 0x80 or above is a sign,
// whatever the code page.
inline constexpr std::string_view signs = ".?!,;:-\"()";

namespace sign_detail {

// One entry per byte value, true for the signs.
inline constexpr std::array<bool, 256> sign_table = [] {
  std::array<bool, 256> table{};
  for (const char c : signs) {
    table[static_cast<unsigned char>(c)] = true;
  }
  return table;
}();

// Text is classified 16 bytes at a time where SSE2 is the widest: a part
// of the blocks that the counting takes.
inline constexpr std::size_t part_bytes = 16;

// For the 16 bytes at p: bit i is set when byte i is a sign, bit 16 + i when
// it is a line feed. Byte by byte, for processors without SSE2.
inline std::uint32_t ClassifyBytes(const char* p) {
  std::uint32_t bits = 0;
  for (std::size_t i = 0; i < part_bytes; ++i) {
    const auto byte = static_cast<unsigned char>(p[i]);
    bits |= static_cast<std::uint32_t>(sign_table[byte]) << i |
            static_cast<std::uint32_t>(byte == '\n') << (part_bytes + i);
  }
  return bits;
}

#if defined(__SSE2__)
// 0xFF in each byte lane of bytes that holds a sign, else 0. The pairs
// ( ), , - and : ; differ only in their lowest bit, so with that bit set
// one compare finds both of a pair: seven compares for the ten signs.
inline __m128i SignLanes(__m128i bytes) {
  const __m128i odd = _mm_or_si128(bytes, _mm_set1_epi8(1));
  __m128i is_sign = _mm_cmpeq_epi8(odd, _mm_set1_epi8(')'));
  is_sign = _mm_or_si128(is_sign, _mm_cmpeq_epi8(odd, _mm_set1_epi8('-')));
  is_sign = _mm_or_si128(is_sign, _mm_cmpeq_epi8(odd, _mm_set1_epi8(';')));
  is_sign = _mm_or_si128(is_sign, _mm_cmpeq_epi8(bytes, _mm_set1_epi8('.')));
  is_sign = _mm_or_si128(is_sign, _mm_cmpeq_epi8(bytes, _mm_set1_epi8('?')));
  is_sign = _mm_or_si128(is_sign, _mm_cmpeq_epi8(bytes, _mm_set1_epi8('!')));
  return _mm_or_si128(is_sign, _mm_cmpeq_epi8(bytes, _mm_set1_epi8('"')));
}

inline __m128i Load(const char* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

inline std::uint32_t LineFeedBits(__m128i bytes) {
  return static_cast<std::uint32_t>(
      _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n'))));
}

// The sum of the byte lanes of counts.
inline std::uint32_t LaneSum(__m128i counts) {
  const __m128i sums = _mm_sad_epu8(counts, _mm_setzero_si128());
  return static_cast<std::uint32_t>(_mm_cvtsi128_si32(sums)) +
         static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
}
#endif

// The same as ClassifyBytes, 16 bytes at once where the processor has SSE2.
inline std::uint32_t Classify(const char* p) {
#if defined(__SSE2__)
  const __m128i bytes = Load(p);
  return static_cast<std::uint32_t>(_mm_movemask_epi8(SignLanes(bytes))) |
         LineFeedBits(bytes) << part_bytes;
#else
  return ClassifyBytes(p);
#endif
}

// The number of set bits of a 16-bit mask, by table: std::popcount would be
// a library call on processors without a popcount instruction.
inline constexpr std::array<std::uint8_t, 256> bit_counts = [] {
  std::array<std::uint8_t, 256> counts{};
  for (std::size_t i = 1; i < counts.size(); ++i) {
    counts[i] = static_cast<std::uint8_t>(counts[i >> 1] + (i & 1));
  }
  return counts;
}();

inline std::uint32_t BitCount(std::uint32_t x) {
  return bit_counts[x & 0xFF] + bit_counts[(x >> 8) & 0xFF];
}

}  // namespace sign_detail

// True exactly for the bytes of signs.
inline bool IsSign(char c) {
  return sign_detail::sign_table[static_cast<unsigned char>(c)];
}

// How many bytes of the line are signs; every occurrence counts.
int CountSigns(std::string line);

// The text is counted a block at a time, with a bit of a mask for each byte:
// 64 bytes where the processor has 64-bit registers, 32 elsewhere (64-bit
// masks would take two registers there).
using BlockMask =
    std::conditional_t<sizeof(void*) >= 8, std::uint64_t, std::uint32_t>;
inline constexpr std::size_t block_bytes = 8 * sizeof(BlockMask);

namespace sign_detail {

// The number of set bits of a block's mask: by one instruction where the
// caller is compiled for it, else by table (std::popcount would be a
// library call on processors without the instruction).
template <bool popcount_instruction>
SIGNS_ALWAYS_INLINE inline std::uint32_t Bits(BlockMask x) {
  if constexpr (popcount_instruction) {
    if constexpr (sizeof x == 8) {
      return static_cast<std::uint32_t>(__builtin_popcountll(x));
    } else {
      return static_cast<std::uint32_t>(__builtin_popcount(x));
    }
  } else {
    std::uint32_t bits = 0;
    for (std::size_t i = 0; i < sizeof x; i += 2) {
      bits += BitCount(static_cast<std::uint32_t>(x >> 8 * i));
    }
    return bits;
  }
}

// The bits up to and with the last line feed of line_feeds, none when it
// has none.
inline BlockMask ThroughLastLineFeed(BlockMask line_feeds) {
  // All ones, or none: a mask rather than a test, which the compiler may
  // make a branch that is mispredicted for lines about a block long. For
  // the same reason the bit counted from is never 0, which countl_zero
  // tests for where the processor's instruction leaves it undefined.
  const BlockMask any = BlockMask{0} - (line_feeds != 0 ? 1 : 0);
  return any >> std::countl_zero(line_feeds | 1);
}

}  // namespace sign_detail

// A block of text by its bits, bit i for byte at + i. Which way its bits are
// counted goes with it, for the way the counting was compiled.
template <bool popcount_instruction>
struct BlockBits {
  std::size_t at = 0;
  BlockMask signs = 0;
  BlockMask line_feeds = 0;
  std::uint32_t before = 0;  // the first line's signs before the block
};

// How many lines the block ends.
template <bool popcount_instruction>
SIGNS_ALWAYS_INLINE inline std::uint32_t LinesEnded(
    const BlockBits<popcount_instruction>& block) {
  return sign_detail::Bits<popcount_instruction>(block.line_feeds);
}

// All the signs of the lines that the block ends; before, when it ends none.
template <bool popcount_instruction>
SIGNS_ALWAYS_INLINE inline std::uint32_t SignsOfLinesEnded(
    const BlockBits<popcount_instruction>& block) {
  return block.before +
         sign_detail::Bits<popcount_instruction>(
             block.signs & sign_detail::ThroughLastLineFeed(block.line_feeds));
}

// The signs of the line that the block's first line feed ends, which it
// takes out of the block with its signs. With no line feed left, it is the
// signs left (and before, if nothing was taken), and takes them all: a
// caller that takes a few lines at a time, with no test between them, gets
// counts that it does not use.
template <bool popcount_instruction>
SIGNS_ALWAYS_INLINE inline std::uint32_t TakeLine(
    BlockBits<popcount_instruction>& block) {
  // The bits up to and with the next line feed (all, when none is left).
  const BlockMask through = block.line_feeds ^ (block.line_feeds - 1);
  const std::uint32_t count =
      block.before +
      sign_detail::Bits<popcount_instruction>(block.signs & through);
  block.before = 0;
  block.signs &= ~through;
  block.line_feeds &= block.line_feeds - 1;
  return count;
}

// For each line feed of the block, in order, calls line_feed(state,
// position, count) with its position in the text and the signs of the line
// it ends; false as soon as a call has returned false.
template <typename State, typename Block, typename LineFeed>
SIGNS_ALWAYS_INLINE inline bool ReportEachLine(State& state, Block block,
                                               LineFeed& line_feed) {
  while (block.line_feeds != 0) {
    const std::size_t position =
        block.at + static_cast<std::size_t>(std::countr_zero(block.line_feeds));
    if (!line_feed(state, position, TakeLine(block))) {
      return false;
    }
  }
  return true;
}

namespace sign_detail {

// Where the counting is between blocks: the signs since the last line feed
// and how many blocks in a row have had none.
struct Progress {
  std::uint32_t count = 0;
  std::uint32_t blocks_without_line_feed = 0;
};

// After this many blocks in a row with no line feed, a line is taken for a
// long one, whose blocks are only added up until its line feed. Sooner
// would put the lines of usual text, a few dozen bytes, half in and half out
// of that loop, which costs a mispredicted branch a line.
inline constexpr std::uint32_t long_line_bytes = 96;
inline constexpr std::uint32_t long_line_blocks =
    (long_line_bytes + block_bytes - 1) / block_bytes;

// Hands block to block_lines and moves progress past it, whether or not it
// has a line feed: a branch on that would be mispredicted for lines about a
// block long. False when told to stop.
template <bool popcount_instruction, typename State, typename BlockFn>
SIGNS_ALWAYS_INLINE inline bool Report(State& state, BlockFn& block_lines,
                                       Progress& progress, std::size_t at,
                                       BlockMask signs, BlockMask line_feeds) {
  const BlockBits<popcount_instruction> block{at, signs, line_feeds,
                                              progress.count};
  // All ones when the block has no line feed, else 0: a mask, made without
  // a comparison, which the compiler may turn into that branch. Bit 0 of
  // the bits through the last line feed is set when there is one.
  const BlockMask through_last = ThroughLastLineFeed(line_feeds);
  const std::uint32_t goes_on =
      static_cast<std::uint32_t>(through_last & 1) - 1;
  progress.count = (progress.count & goes_on) +
                   Bits<popcount_instruction>(signs & ~through_last);
  progress.blocks_without_line_feed =
      (progress.blocks_without_line_feed + 1) & goes_on;
  return block_lines(state, block);
}

// The bits of the signs of the block at p, 16 bytes at a time, and of its
// line feeds in line_feeds.
inline BlockMask ClassifyBlock(const char* p, BlockMask& line_feeds) {
  BlockMask signs = 0;
  line_feeds = 0;
  for (std::size_t part = 0; part < block_bytes; part += part_bytes) {
    const std::uint32_t bits = Classify(p + part);
    signs |= BlockMask{bits & 0xFFFF} << part;
    line_feeds |= BlockMask{bits >> part_bytes} << part;
  }
  return signs;
}

#if defined(__SSE2__)
// The sign lanes of the block at p, its 16-byte parts' added up in lanes (a
// sign lane is -1); returns the bits of its line feeds.
inline BlockMask SignLanesOfBlock(const char* p, __m128i& lanes) {
  lanes = _mm_setzero_si128();
  BlockMask line_feeds = 0;
  for (std::size_t part = 0; part < block_bytes; part += part_bytes) {
    const __m128i bytes = Load(p + part);
    lanes = _mm_sub_epi8(lanes, SignLanes(bytes));
    line_feeds |= BlockMask{LineFeedBits(bytes)} << part;
  }
  return line_feeds;
}
#endif

}  // namespace sign_detail

// Counts the signs of text, at most one read's worth (under 4 GiB), in one
// pass over it. For each block of text (block_bytes) with a line feed in it,
// and for some of those with none, in order, calls block_lines(state, block)
// with the block's BlockBits, and stops as soon as that returns false.
// Returns the number of signs after the last line feed, or 0 when it
// stopped early.
//
// state is the caller's per-line state. It is worked on in a copy of the
// function's own, handed back at the end, so that it can stay in registers:
// the caller's answers are written through a char pointer, which could
// alias anything in memory. block_lines is meant to be SIGNS_ALWAYS_INLINE,
// which the compiler may otherwise not do for a large one.
template <typename State, typename BlockFn>
std::uint32_t CountSignsByBlock(std::string_view text, State& state,
                                BlockFn block_lines) {
  State local = state;
  sign_detail::Progress progress;
  const std::size_t whole = text.size() - text.size() % block_bytes;
  std::size_t at = 0;
  BlockMask line_feeds = 0;
  while (at < whole) {
#if defined(__SSE2__)
    if (progress.blocks_without_line_feed >= sign_detail::long_line_blocks) {
      // A long line: its blocks only add their sign lanes up, a count per
      // byte lane, summed at the next line feed or before a lane could pass
      // 255. The block with the line feed is then taken as any other.
      __m128i lanes = _mm_setzero_si128();
      constexpr std::size_t most =
          255 / (block_bytes / sign_detail::part_bytes);
      const std::size_t run_end = std::min(whole, at + most * block_bytes);
      for (; at < run_end; at += block_bytes) {
        __m128i block_lanes;
        if (sign_detail::SignLanesOfBlock(text.data() + at, block_lanes) != 0) {
          progress.blocks_without_line_feed = 0;
          break;
        }
        lanes = _mm_add_epi8(lanes, block_lanes);
      }
      progress.count += sign_detail::LaneSum(lanes);
      continue;
    }
#endif
    const BlockMask signs =
        sign_detail::ClassifyBlock(text.data() + at, line_feeds);
    if (!sign_detail::Report<false>(local, block_lines, progress, at, signs,
                                    line_feeds)) {
      state = local;
      return 0;
    }
    at += block_bytes;
  }
  if (at < text.size()) {
    // The last, short block is counted from a copy padded with NUL bytes,
    // which are neither signs nor line feeds.
    std::array<char, block_bytes> padded{};
    std::copy(text.data() + at, text.data() + text.size(), padded.begin());
    const BlockMask signs =
        sign_detail::ClassifyBlock(padded.data(), line_feeds);
    if (!sign_detail::Report<false>(local, block_lines, progress, at, signs,
                                    line_feeds)) {
      state = local;
      return 0;
    }
  }
  state = local;
  return progress.count;
}

#if defined(SIGNS_HAVE_AVX2)
namespace sign_detail {

// The sum of the byte lanes of counts.
__attribute__((target("avx2"))) inline std::uint32_t LaneSum(__m256i counts) {
  const __m256i sums = _mm256_sad_epu8(counts, _mm256_setzero_si256());
  const __m128i half = _mm_add_epi64(_mm256_castsi256_si128(sums),
                                     _mm256_extracti128_si256(sums, 1));
  return static_cast<std::uint32_t>(_mm_cvtsi128_si32(half)) +
         static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(half, 8)));
}

// Classifies the 32 bytes at p with AVX2: sets is_sign to 1 in the lanes of
// signs, else 0, and returns the bits of the line feeds. The signs are found
// by their two nibbles: every sign has a high nibble of 2 or 3, and a table
// for each nibble says which of the two it may be (bit 0 for 2, bit 1 for
// 3), so two lookups and an AND find all ten.
__attribute__((target("avx2"), always_inline)) inline std::uint32_t
ClassifyWide(const char* p, __m256i& is_sign) {
  // Low nibbles: ! " ( ) , - . with 2, : ; ? with 3.
  const __m256i low_table =
      _mm256_setr_epi8(0, 1, 1, 0, 0, 0, 0, 0, 1, 1, 2, 2, 1, 1, 1, 2,  //
                       0, 1, 1, 0, 0, 0, 0, 0, 1, 1, 2, 2, 1, 1, 1, 2);
  const __m256i high_table =
      _mm256_setr_epi8(0, 0, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  //
                       0, 0, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  const __m256i nibble = _mm256_set1_epi8(0x0F);
  const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  const __m256i low =
      _mm256_shuffle_epi8(low_table, _mm256_and_si256(bytes, nibble));
  const __m256i high = _mm256_shuffle_epi8(
      high_table, _mm256_and_si256(_mm256_srli_epi16(bytes, 4), nibble));
  is_sign = _mm256_min_epu8(_mm256_and_si256(low, high), _mm256_set1_epi8(1));
  return static_cast<std::uint32_t>(
      _mm256_movemask_epi8(_mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('\n'))));
}

// The bits of the signs of the block at p, 32 bytes at a time, and of its
// line feeds in line_feeds.
__attribute__((target("avx2"), always_inline)) inline BlockMask
ClassifyBlockWide(const char* p, BlockMask& line_feeds) {
  BlockMask signs = 0;
  line_feeds = 0;
  for (std::size_t part = 0; part < block_bytes; part += 32) {
    __m256i is_sign;
    line_feeds |= BlockMask{ClassifyWide(p + part, is_sign)} << part;
    signs |= BlockMask{static_cast<std::uint32_t>(
                 _mm256_movemask_epi8(_mm256_slli_epi16(is_sign, 7)))}
             << part;
  }
  return signs;
}

// As SignLanesOfBlock, 32 bytes at a time, where a sign lane is 1.
__attribute__((target("avx2"), always_inline)) inline BlockMask
SignLanesOfBlockWide(const char* p, __m256i& lanes) {
  lanes = _mm256_setzero_si256();
  BlockMask line_feeds = 0;
  for (std::size_t part = 0; part < block_bytes; part += 32) {
    __m256i is_sign;
    line_feeds |= BlockMask{ClassifyWide(p + part, is_sign)} << part;
    lanes = _mm256_add_epi8(lanes, is_sign);
  }
  return line_feeds;
}

}  // namespace sign_detail

// True where the processor (and the system) can run CountSignsByBlockAvx2.
inline bool HasAvx2() {
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt") &&
         __builtin_cpu_supports("bmi");
}

// CountSignsByBlock with AVX2, for processors that have it (HasAvx2): 32
// bytes are classified at once, and bits are counted by one instruction. No
// lambda inside: it would not take the function's target, and so could not
// use AVX2.
template <typename State, typename BlockFn>
__attribute__((target("avx2,popcnt,bmi"))) std::uint32_t CountSignsByBlockAvx2(
    std::string_view text, State& state, BlockFn block_lines) {
  State local = state;
  sign_detail::Progress progress;
  const std::size_t whole = text.size() - text.size() % block_bytes;
  std::size_t at = 0;
  BlockMask line_feeds = 0;
  while (at < whole) {
    if (progress.blocks_without_line_feed >= sign_detail::long_line_blocks) {
      // A long line, as on the SSE2 path.
      __m256i lanes = _mm256_setzero_si256();
      constexpr std::size_t most = 255 / (block_bytes / 32);
      const std::size_t run_end = std::min(whole, at + most * block_bytes);
      for (; at < run_end; at += block_bytes) {
        __m256i block_lanes;
        if (sign_detail::SignLanesOfBlockWide(text.data() + at, block_lanes) !=
            0) {
          progress.blocks_without_line_feed = 0;
          break;
        }
        lanes = _mm256_add_epi8(lanes, block_lanes);
      }
      progress.count += sign_detail::LaneSum(lanes);
      continue;
    }
    const BlockMask signs =
        sign_detail::ClassifyBlockWide(text.data() + at, line_feeds);
    if (!sign_detail::Report<true>(local, block_lines, progress, at, signs,
                                   line_feeds)) {
      state = local;
      return 0;
    }
    at += block_bytes;
  }
  if (at < text.size()) {
    // The last, short block, from a copy padded with NUL bytes.
    std::array<char, block_bytes> padded{};
    std::copy(text.data() + at, text.data() + text.size(), padded.begin());
    const BlockMask signs =
        sign_detail::ClassifyBlockWide(padded.data(), line_feeds);
    if (!sign_detail::Report<true>(local, block_lines, progress, at, signs,
                                   line_feeds)) {
      state = local;
      return 0;
    }
  }
  state = local;
  return progress.count;
}

#endif

// The position of the first byte of text equal to byte, or npos: 16 bytes
// at a time where the processor has SSE2 (the C runtime's memchr on
// Windows goes a byte at a time).
inline std::size_t FindByte(std::string_view text, char byte) {
  std::size_t at = 0;
#if defined(__SSE2__)
  const __m128i wanted = _mm_set1_epi8(byte);
  for (; text.size() - at >= sign_detail::part_bytes;
       at += sign_detail::part_bytes) {
    const auto found = static_cast<std::uint32_t>(_mm_movemask_epi8(
        _mm_cmpeq_epi8(sign_detail::Load(text.data() + at), wanted)));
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
