#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
// x86 processors have vector paths, chosen at run time. Each of their
// functions is compiled for its instruction set by its own target
// attribute, so every x86 build holds all of them.
#define SIGNS_X86 1
#endif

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

}  // namespace sign_detail

// True exactly for the bytes of signs.
inline bool IsSign(char c) {
  return sign_detail::sign_table[static_cast<unsigned char>(c)];
}

// How many bytes of the line are signs; every occurrence counts.
int CountSigns(std::string line);

// The ways of counting, one for each instruction set that the counting is
// compiled for: plain C++, which every build has, and on x86 SSE2, SSSE3
// with POPCNT, and AVX2 (with POPCNT, BMI1 and LZCNT, which every processor
// with AVX2 has).
enum class Path { portable, sse2, ssse3, avx2 };

// Every path, from the slowest to the fastest.
inline constexpr std::array<Path, 4> all_paths = {Path::portable, Path::sse2,
                                                  Path::ssse3, Path::avx2};

// The name of a path, as P26_SIMD names it: "portable", "sse2", ...
std::string_view PathName(Path path);

// The path of that name, if there is one.
std::optional<Path> PathNamed(std::string_view name);

// Whether this build has the path and this processor (and its system) can
// run it.
bool CanRun(Path path);

// The fastest path that this processor can run.
Path FastestPath();

// Each path as a type of its own, on which the counting's parts are
// overloaded.
template <Path path>
using PathTag = std::integral_constant<Path, path>;
using Portable = PathTag<Path::portable>;
using Sse2 = PathTag<Path::sse2>;
using Ssse3 = PathTag<Path::ssse3>;
using Avx2 = PathTag<Path::avx2>;

// The text is counted a block at a time, with a bit of a mask for each byte:
// 64 bytes where the processor has 64-bit registers, 32 elsewhere (64-bit
// masks would take two registers there).
using BlockMask =
    std::conditional_t<sizeof(void*) >= 8, std::uint64_t, std::uint32_t>;
inline constexpr std::size_t block_bytes = 8 * sizeof(BlockMask);

// All ones, or none, as a mask of type T: a mask rather than a test, which
// the compiler may make a branch, mispredicted whenever the answer changes
// from block to block (as it does for lines about a block long).
template <typename T>
T AllOnesIf(bool condition) {
  return T{0} - static_cast<T>(condition);
}

// What a path classifies at once, by its bits: bit i for byte i.
struct PartBits {
  std::uint32_t sign_bits = 0;
  std::uint32_t line_feed_bits = 0;
};

namespace sign_detail {

// The portable path: a byte at a time, by table, 16 bytes to a part.

inline constexpr std::size_t PartBytes(Portable) { return 16; }

inline PartBits ClassifyPart(Portable, const char* p) {
  PartBits bits;
  for (std::size_t i = 0; i < PartBytes(Portable{}); ++i) {
    const auto byte = static_cast<unsigned char>(p[i]);
    bits.sign_bits |= static_cast<std::uint32_t>(sign_table[byte]) << i;
    bits.line_feed_bits |= static_cast<std::uint32_t>(byte == '\n') << i;
  }
  return bits;
}

// The number of set bits of 8 bits, by table: std::popcount is a library
// call where the processor has no instruction for it.
inline constexpr std::array<std::uint8_t, 256> bit_counts = [] {
  std::array<std::uint8_t, 256> counts{};
  for (std::size_t i = 1; i < counts.size(); ++i) {
    counts[i] = static_cast<std::uint8_t>(counts[i >> 1] + (i & 1));
  }
  return counts;
}();

inline std::uint32_t Bits(Portable, BlockMask x) {
  std::uint32_t bits = 0;
  for (std::size_t i = 0; i < sizeof x; ++i) {
    bits += bit_counts[(x >> 8 * i) & 0xFF];
  }
  return bits;
}

// A long line's signs are added up a part at a time, in lanes, before they
// are summed: here in one plain count. LaneLimit is how many parts a path's
// lanes can take before they must be summed.
using PortableLanes = std::uint32_t;
inline constexpr std::size_t LaneLimit(Portable) { return 1 << 16; }

// Adds the part's signs to lanes, and its line feeds to line_feeds, lanes
// of the same kind that AnyLineFeed tests.
inline void AddPartLanes(Portable, const char* p, PortableLanes& lanes,
                         PortableLanes& line_feeds) {
  const PartBits bits = ClassifyPart(Portable{}, p);
  lanes += Bits(Portable{}, bits.sign_bits);
  line_feeds |= bits.line_feed_bits;
}

inline bool AnyLineFeed(Portable, PortableLanes line_feeds) {
  return line_feeds != 0;
}

inline std::uint32_t LaneSum(Portable, const PortableLanes& lanes) {
  return lanes;
}

#if defined(SIGNS_X86)

// The two 16-byte paths, SSE2 and SSSE3, differ only in how they find the
// signs among 16 bytes.
template <typename Tag>
concept SixteenBytePath = std::same_as<Tag, Sse2> || std::same_as<Tag, Ssse3>;

// 0xFF in each byte lane of bytes that holds a sign, else 0. The pairs
// ( ), , - and : ; differ only in their lowest bit, so with that bit set
// one compare finds both of a pair: seven compares for the ten signs.
[[gnu::target("sse2")]] inline __m128i SignLanes(Sse2, __m128i bytes) {
  const __m128i odd = _mm_or_si128(bytes, _mm_set1_epi8(1));
  __m128i is_sign = _mm_cmpeq_epi8(odd, _mm_set1_epi8(')'));
  is_sign = _mm_or_si128(is_sign, _mm_cmpeq_epi8(odd, _mm_set1_epi8('-')));
  is_sign = _mm_or_si128(is_sign, _mm_cmpeq_epi8(odd, _mm_set1_epi8(';')));
  is_sign = _mm_or_si128(is_sign, _mm_cmpeq_epi8(bytes, _mm_set1_epi8('.')));
  is_sign = _mm_or_si128(is_sign, _mm_cmpeq_epi8(bytes, _mm_set1_epi8('?')));
  is_sign = _mm_or_si128(is_sign, _mm_cmpeq_epi8(bytes, _mm_set1_epi8('!')));
  return _mm_or_si128(is_sign, _mm_cmpeq_epi8(bytes, _mm_set1_epi8('"')));
}

// The signs by their two nibbles: every sign has a high nibble of 2 or 3,
// and a table for each nibble says which of the two it may be (bit 0 for 2,
// bit 1 for 3), so two lookups and an AND find all ten. The low nibble's
// lookup takes the byte itself: it gives 0 for a byte of 0x80 or above,
// which is never a sign, and the table's entry for the low nibble for any
// other.
alignas(16) inline constexpr std::array<char, 16> low_nibbles = {
    0, 1, 1, 0, 0, 0, 0, 0, 1, 1, 2, 2, 1, 1, 1, 2};
alignas(16) inline constexpr std::array<char, 16> high_nibbles = {
    0, 0, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

[[gnu::target("sse2")]] inline __m128i Load16(const char* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// As SignLanes for SSE2, by nibbles.
[[gnu::target("ssse3")]] inline __m128i SignLanes(Ssse3, __m128i bytes) {
  const __m128i nibble = _mm_set1_epi8(0x0F);
  const __m128i low = _mm_shuffle_epi8(Load16(low_nibbles.data()), bytes);
  const __m128i high =
      _mm_shuffle_epi8(Load16(high_nibbles.data()),
                       _mm_and_si128(_mm_srli_epi16(bytes, 4), nibble));
  return _mm_cmpgt_epi8(_mm_and_si128(low, high), _mm_setzero_si128());
}

template <SixteenBytePath Tag>
constexpr std::size_t PartBytes(Tag) {
  return 16;
}

template <SixteenBytePath Tag>
[[gnu::target("sse2")]] inline PartBits ClassifyPart(Tag tag, const char* p) {
  const __m128i bytes = Load16(p);
  const __m128i line_feeds = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n'));
  return {static_cast<std::uint32_t>(_mm_movemask_epi8(SignLanes(tag, bytes))),
          static_cast<std::uint32_t>(_mm_movemask_epi8(line_feeds))};
}

inline std::uint32_t Bits(Sse2, BlockMask x) { return Bits(Portable{}, x); }

[[gnu::target("popcnt")]] inline std::uint32_t Bits(Ssse3, BlockMask x) {
  return static_cast<std::uint32_t>(std::popcount(x));
}

// A count in each byte lane, which a part adds 1 to for a sign.
template <SixteenBytePath Tag>
constexpr std::size_t LaneLimit(Tag) {
  return UINT8_MAX;
}

template <SixteenBytePath Tag>
[[gnu::target("sse2")]] inline void AddPartLanes(Tag tag, const char* p,
                                                 __m128i& lanes,
                                                 __m128i& line_feeds) {
  const __m128i bytes = Load16(p);
  lanes = _mm_sub_epi8(lanes, SignLanes(tag, bytes));
  line_feeds =
      _mm_or_si128(line_feeds, _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n')));
}

template <SixteenBytePath Tag>
[[gnu::target("sse2")]] inline bool AnyLineFeed(Tag,
                                                const __m128i& line_feeds) {
  return _mm_movemask_epi8(line_feeds) != 0;
}

template <SixteenBytePath Tag>
[[gnu::target("sse2")]] inline std::uint32_t LaneSum(Tag,
                                                     const __m128i& lanes) {
  const __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128());
  return static_cast<std::uint32_t>(_mm_cvtsi128_si32(sums)) +
         static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
}

// The AVX2 path: the nibble lookups of SSSE3, 32 bytes at a time.

inline constexpr std::size_t PartBytes(Avx2) { return 32; }

[[gnu::target("avx2")]] inline __m256i SignLanes(Avx2, __m256i bytes) {
  // The tables, once for each 16-byte lane.
  const __m256i low_table =
      _mm256_broadcastsi128_si256(Load16(low_nibbles.data()));
  const __m256i high_table =
      _mm256_broadcastsi128_si256(Load16(high_nibbles.data()));
  const __m256i nibble = _mm256_set1_epi8(0x0F);
  const __m256i low = _mm256_shuffle_epi8(low_table, bytes);
  const __m256i high = _mm256_shuffle_epi8(
      high_table, _mm256_and_si256(_mm256_srli_epi16(bytes, 4), nibble));
  return _mm256_cmpgt_epi8(_mm256_and_si256(low, high), _mm256_setzero_si256());
}

[[gnu::target("avx2")]] inline PartBits ClassifyPart(Avx2 tag, const char* p) {
  const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  const __m256i line_feeds = _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('\n'));
  return {
      static_cast<std::uint32_t>(_mm256_movemask_epi8(SignLanes(tag, bytes))),
      static_cast<std::uint32_t>(_mm256_movemask_epi8(line_feeds))};
}

[[gnu::target("popcnt")]] inline std::uint32_t Bits(Avx2, BlockMask x) {
  return static_cast<std::uint32_t>(std::popcount(x));
}

inline constexpr std::size_t LaneLimit(Avx2) { return UINT8_MAX; }

[[gnu::target("avx2")]] inline void AddPartLanes(Avx2 tag, const char* p,
                                                 __m256i& lanes,
                                                 __m256i& line_feeds) {
  const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  lanes = _mm256_sub_epi8(lanes, SignLanes(tag, bytes));
  line_feeds = _mm256_or_si256(
      line_feeds, _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('\n')));
}

[[gnu::target("avx2")]] inline bool AnyLineFeed(Avx2,
                                                const __m256i& line_feeds) {
  return _mm256_testz_si256(line_feeds, line_feeds) == 0;
}

[[gnu::target("avx2")]] inline std::uint32_t LaneSum(Avx2,
                                                     const __m256i& lanes) {
  const __m256i sums = _mm256_sad_epu8(lanes, _mm256_setzero_si256());
  const __m128i half = _mm_add_epi64(_mm256_castsi256_si128(sums),
                                     _mm256_extracti128_si256(sums, 1));
  return static_cast<std::uint32_t>(_mm_cvtsi128_si32(half)) +
         static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(half, 8)));
}

#endif

// The lanes in which a path adds up a long line's signs: the type that an
// overload, never called, returns for its tag.
PortableLanes LanesOf(Portable);
#if defined(SIGNS_X86)
template <SixteenBytePath Tag>
__m128i LanesOf(Tag);
[[gnu::target("avx2")]] __m256i LanesOf(Avx2);
#endif
template <typename Tag>
using Lanes = decltype(LanesOf(Tag{}));

// The bits up to and with the last line feed of line_feed_bits, none when it
// has none.
inline BlockMask ThroughLastLineFeed(BlockMask line_feed_bits) {
  // countl_zero of 0 is tested for where the processor's instruction leaves
  // it undefined, so the bit counted from is never 0.
  return AllOnesIf<BlockMask>(line_feed_bits != 0) >>
         std::countl_zero(line_feed_bits | 1);
}

}  // namespace sign_detail

// A block of text by its bits, bit i for byte at + i, as it is handed to the
// counting's caller. Its type names the path that counted it, which counts
// its bits as well.
template <typename Tag>
struct BlockBits {
  std::size_t at = 0;
  BlockMask sign_bits = 0;
  BlockMask line_feed_bits = 0;
  std::uint32_t count_before = 0;  // the first line's signs before the block
};

// How many lines the block ends.
template <typename Tag>
std::uint32_t LinesEnded(const BlockBits<Tag>& block) {
  return sign_detail::Bits(Tag{}, block.line_feed_bits);
}

// All the signs of the lines that the block ends; count_before, when it
// ends none.
template <typename Tag>
std::uint32_t SignsOfLinesEnded(const BlockBits<Tag>& block) {
  return block.count_before +
         sign_detail::Bits(
             Tag{}, block.sign_bits &
                        sign_detail::ThroughLastLineFeed(block.line_feed_bits));
}

// The signs of the line that the block's first line feed ends, which it
// takes out of the block with its signs. With no line feed left, it is the
// signs left (and count_before, if nothing was taken), and takes them all:
// a caller that takes a few lines at a time, with no test between them, gets
// counts that it does not use.
template <typename Tag>
std::uint32_t TakeLine(BlockBits<Tag>& block) {
  // The bits up to and with the next line feed (all, when none is left).
  const BlockMask through = block.line_feed_bits ^ (block.line_feed_bits - 1);
  const std::uint32_t count =
      block.count_before + sign_detail::Bits(Tag{}, block.sign_bits & through);
  block.count_before = 0;
  block.sign_bits &= ~through;
  block.line_feed_bits &= block.line_feed_bits - 1;
  return count;
}

// For each line feed of the block, in order, calls line_feed(state,
// position, count) with its position in the text and the signs of the line
// it ends; false as soon as a call has returned false.
template <typename State, typename Block, typename LineFeed>
bool ReportEachLine(State& state, Block block, LineFeed& line_feed) {
  while (block.line_feed_bits != 0) {
    const std::size_t position =
        block.at +
        static_cast<std::size_t>(std::countr_zero(block.line_feed_bits));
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
  bool sparse = false;  // the next batch is a sparse one (HandOverBatch)
};

// After this many blocks in a row with no line feed, a line is taken for a
// long one, whose blocks are only added up until its line feed. Sooner
// would put the lines of usual text, a few dozen bytes, half in and half out
// of that loop, which costs a mispredicted branch a line. Where blocks are
// classified in batches (see batch_blocks), a long line ends its batch (or
// begins the next), and what was classified past it is classified again:
// later there, so that the lines of everyday text, up to a couple of
// hundred bytes, seldom do.
inline constexpr std::uint32_t long_line_bytes = sizeof(void*) >= 8 ? 96 : 192;
inline constexpr std::uint32_t long_line_blocks =
    (long_line_bytes + block_bytes - 1) / block_bytes;

// The bits of the block at p, with its position and the signs before it.
template <typename Tag>
BlockBits<Tag> ClassifyBlock(Tag tag, const char* p, std::size_t at,
                             std::uint32_t count_before) {
  BlockBits<Tag> block{at, 0, 0, count_before};
  for (std::size_t part = 0; part < block_bytes; part += PartBytes(tag)) {
    const PartBits bits = ClassifyPart(tag, p + part);
    block.sign_bits |= BlockMask{bits.sign_bits} << part;
    block.line_feed_bits |= BlockMask{bits.line_feed_bits} << part;
  }
  return block;
}

// Hands the block to block_lines and moves progress past it, whether or not
// it has a line feed (a test of that would be a mispredicted branch for
// lines about a block long). False when told to stop.
template <typename Tag, typename State, typename BlockFn>
bool HandOver(State& state, BlockFn& block_lines, Progress& progress,
              const BlockBits<Tag>& block) {
  const BlockMask through_last = ThroughLastLineFeed(block.line_feed_bits);
  // All ones when the block has no line feed: bit 0 of the bits through the
  // last line feed is set when it has one.
  const auto no_line_feed = ~AllOnesIf<std::uint32_t>((through_last & 1) != 0);
  progress.count = (progress.count & no_line_feed) +
                   Bits(Tag{}, block.sign_bits & ~through_last);
  progress.blocks_without_line_feed =
      (progress.blocks_without_line_feed + 1) & no_line_feed;
  return block_lines(state, block);
}

// Adds the signs of the step_bytes at p to lanes, unless they hold a line
// feed; whether they did.
template <std::size_t step_bytes, typename Tag>
bool AddUnlessLineFeed(Tag tag, const char* p, Lanes<Tag>& lanes) {
  Lanes<Tag> with_step = lanes;
  Lanes<Tag> line_feeds{};
  for (std::size_t part = 0; part < step_bytes; part += PartBytes(tag)) {
    AddPartLanes(tag, p + part, with_step, line_feeds);
  }
  if (AnyLineFeed(tag, line_feeds)) {
    return true;
  }
  lanes = with_step;
  return false;
}

// Adds up the signs of a long line's blocks from at, a count per lane,
// until the first block with a line feed, which is left to be handed over
// as any other, or the end of whole_blocks, or as many blocks as a lane can
// count. Returns where it stopped. The blocks are taken 64 bytes at a time,
// two where they are of 32 bytes, and the rest (a block) on its own; where
// 64 bytes hold a line feed, they are left to be handed over, so that a
// block without one may be among them.
template <typename Tag>
std::size_t SumLongLine(Tag tag, std::string_view whole_blocks, std::size_t at,
                        Progress& progress) {
  constexpr std::size_t step_bytes = 64;
  static_assert(step_bytes % block_bytes == 0);
  constexpr std::size_t run_steps =
      LaneLimit(Tag{}) / (step_bytes / PartBytes(Tag{}));
  const std::size_t run_end =
      at + std::min(whole_blocks.size() - at, run_steps * step_bytes);
  Lanes<Tag> lanes{};
  bool line_feed = false;
  for (; run_end - at >= step_bytes; at += step_bytes) {
    if (AddUnlessLineFeed<step_bytes>(tag, whole_blocks.data() + at, lanes)) {
      line_feed = true;
      break;
    }
  }
  for (; !line_feed && at < run_end; at += block_bytes) {
    if (AddUnlessLineFeed<block_bytes>(tag, whole_blocks.data() + at, lanes)) {
      line_feed = true;
      break;
    }
  }
  if (line_feed) {
    progress.blocks_without_line_feed = 0;
  }
  progress.count += LaneSum(tag, lanes);
  return at;
}

// Where the processor has few registers, blocks are classified several at a
// time and only then handed over, a batch at a time, so that the
// classifying and the caller's work on the blocks are not done in one loop
// that needs more registers than there are (on 32-bit x86, about a tenth
// less time).
inline constexpr std::size_t batch_blocks = sizeof(void*) >= 8 ? 1 : 16;

// After a batch with this many blocks without a line feed, the next is
// taken as a sparse one (see HandOverBatch).
inline constexpr std::uint32_t sparse_blocks = batch_blocks / 4;

// Hands over a batch's n blocks of text from at, with the bits, as long as
// block_lines goes on; returns where it stopped. A long line that begins in
// the batch is added up only from the next.
template <typename Tag, typename State, typename BlockFn>
std::size_t HandOverEveryBlock(
    std::size_t at, std::size_t n,
    const std::array<std::array<BlockMask, 2>, batch_blocks>& bits,
    State& state, BlockFn& block_lines, Progress& progress, bool& going_on) {
  std::uint32_t without_line_feed = 0;  // blocks
  for (std::size_t i = 0; i < n && going_on; ++i, at += block_bytes) {
    without_line_feed += bits[i][1] == 0 ? 1 : 0;
    going_on =
        HandOver(state, block_lines, progress,
                 BlockBits<Tag>{at, bits[i][0], bits[i][1], progress.count});
  }
  progress.sparse = without_line_feed >= sparse_blocks;
  return at;
}

// The same, for a batch in which many blocks have no line feed (lines of a
// few blocks each): only those with one are handed over, with the signs of
// those before them, and the others cost little more than their
// classifying. A long line that begins in the batch is added up only from
// the next.
template <typename Tag, typename State, typename BlockFn>
std::size_t HandOverSomeBlocks(
    std::size_t at, std::size_t n,
    const std::array<std::array<BlockMask, 2>, batch_blocks>& bits,
    State& state, BlockFn& block_lines, Progress& progress, bool& going_on) {
  // The signs of the blocks before each, in the batch, and a bit for each
  // with a line feed.
  std::array<std::uint32_t, batch_blocks + 1> signs_before;
  signs_before[0] = 0;
  std::uint32_t with_line_feeds = 0;
  for (std::size_t i = 0; i < n; ++i) {
    signs_before[i + 1] = signs_before[i] + Bits(Tag{}, bits[i][0]);
    with_line_feeds |= std::uint32_t{bits[i][1] != 0} << i;
  }
  // The blocks up to and with the last one with a line feed.
  const auto through_last_line_feed =
      static_cast<std::size_t>(std::bit_width(with_line_feeds));
  const std::uint32_t blocks_without_line_feed =
      with_line_feeds != 0
          ? static_cast<std::uint32_t>(n - through_last_line_feed)
          : progress.blocks_without_line_feed + static_cast<std::uint32_t>(n);
  progress.sparse =
      n - static_cast<std::size_t>(std::popcount(with_line_feeds)) >=
      sparse_blocks;
  std::size_t next = 0;  // the block after the last one handed over
  for (; with_line_feeds != 0 && going_on;
       with_line_feeds &= with_line_feeds - 1) {
    const auto i = static_cast<std::size_t>(std::countr_zero(with_line_feeds));
    // The signs of the blocks passed over go to the line they are in.
    progress.count += signs_before[i] - signs_before[next];
    going_on = HandOver(state, block_lines, progress,
                        BlockBits<Tag>{at + i * block_bytes, bits[i][0],
                                       bits[i][1], progress.count});
    next = i + 1;
  }
  progress.count += signs_before[n] - signs_before[next];
  progress.blocks_without_line_feed = blocks_without_line_feed;
  return at + n * block_bytes;
}

// Classifies up to batch_blocks blocks of text from at, then hands them
// over, as long as block_lines goes on and no long line begins; returns
// where it stopped. Whether the batch is taken as a sparse one depends on
// the batch before, which text of a kind makes the same for most batches.
template <typename Tag, typename State, typename BlockFn>
std::size_t HandOverBatch(Tag tag, std::string_view whole_blocks,
                          std::size_t at, State& state, BlockFn& block_lines,
                          Progress& progress, bool& going_on) {
  std::array<std::array<BlockMask, 2>, batch_blocks> bits;
  const std::size_t n =
      std::min(batch_blocks, (whole_blocks.size() - at) / block_bytes);
  for (std::size_t i = 0; i < n; ++i) {
    const BlockBits<Tag> block =
        ClassifyBlock(tag, whole_blocks.data() + at + i * block_bytes, 0, 0);
    bits[i] = {block.sign_bits, block.line_feed_bits};
  }
  if (progress.sparse) {
    return HandOverSomeBlocks<Tag>(at, n, bits, state, block_lines, progress,
                                   going_on);
  }
  return HandOverEveryBlock<Tag>(at, n, bits, state, block_lines, progress,
                                 going_on);
}

// The counting, written once for every path; see CountSignsByBlock.
template <typename Tag, typename State, typename BlockFn>
std::uint32_t CountBlocks(Tag tag, std::string_view text, State& state,
                          BlockFn& block_lines) {
  State local = state;
  Progress progress;
  const std::string_view whole_blocks =
      text.substr(0, text.size() - text.size() % block_bytes);
  std::size_t at = 0;
  bool going_on = true;
  while (going_on && at < whole_blocks.size()) {
    if (progress.blocks_without_line_feed >= long_line_blocks) {
      at = SumLongLine(tag, whole_blocks, at, progress);
    } else if constexpr (batch_blocks == 1) {
      going_on =
          HandOver(local, block_lines, progress,
                   ClassifyBlock(tag, text.data() + at, at, progress.count));
      at += block_bytes;
    } else {
      at = HandOverBatch(tag, whole_blocks, at, local, block_lines, progress,
                         going_on);
    }
  }
  if (going_on && at < text.size()) {
    // The last, short block is counted from a copy padded with NUL bytes,
    // which are neither signs nor line feeds.
    std::array<char, block_bytes> padded{};
    std::copy(text.begin() + static_cast<std::ptrdiff_t>(at), text.end(),
              padded.begin());
    going_on = HandOver(local, block_lines, progress,
                        ClassifyBlock(tag, padded.data(), at, progress.count));
  }
  state = local;
  return going_on ? progress.count : 0;
}

}  // namespace sign_detail

// Counts the signs of text, at most one read's worth (under 4 GiB), in one
// pass over it, on the path of the tag. For each block of text (block_bytes)
// with a line feed in it, and for some of those with none, in order, calls
// block_lines(state, block) with the block's BlockBits, and stops as soon as
// that returns false. Returns the number of signs after the last line feed,
// or 0 when it stopped early.
//
// state is the caller's per-line state. It is worked on in a copy of the
// function's own, handed back at the end, so that it can stay in registers:
// the caller's answers are written through a char pointer, which could
// alias anything in memory.
//
// Each path's function is compiled for its instruction set, with all that
// it calls inlined into it (flatten), block_lines too: only so do the
// vector parts and bit counts become the instructions of that set.
template <typename State, typename BlockFn>
[[gnu::flatten]] std::uint32_t CountSignsByBlock(Portable tag,
                                                 std::string_view text,
                                                 State& state,
                                                 BlockFn block_lines) {
  return sign_detail::CountBlocks(tag, text, state, block_lines);
}

#if defined(SIGNS_X86)
template <typename State, typename BlockFn>
[[gnu::target("sse2"), gnu::flatten]] std::uint32_t CountSignsByBlock(
    Sse2 tag, std::string_view text, State& state, BlockFn block_lines) {
  return sign_detail::CountBlocks(tag, text, state, block_lines);
}

template <typename State, typename BlockFn>
[[gnu::target("ssse3,popcnt"), gnu::flatten]] std::uint32_t CountSignsByBlock(
    Ssse3 tag, std::string_view text, State& state, BlockFn block_lines) {
  return sign_detail::CountBlocks(tag, text, state, block_lines);
}

template <typename State, typename BlockFn>
[[gnu::target("avx2,popcnt,bmi,lzcnt"), gnu::flatten]] std::uint32_t
CountSignsByBlock(Avx2 tag, std::string_view text, State& state,
                  BlockFn block_lines) {
  return sign_detail::CountBlocks(tag, text, state, block_lines);
}
#endif

// The same on the path given: the one place where the way of counting is
// taken. block_lines is called with the BlockBits of that path's tag.
template <typename State, typename BlockFn>
std::uint32_t CountSignsByBlock(Path path, std::string_view text, State& state,
                                BlockFn block_lines) {
  switch (path) {
#if defined(SIGNS_X86)
    case Path::avx2:
      return CountSignsByBlock(Avx2{}, text, state, block_lines);
    case Path::ssse3:
      return CountSignsByBlock(Ssse3{}, text, state, block_lines);
    case Path::sse2:
      return CountSignsByBlock(Sse2{}, text, state, block_lines);
#endif
    default:
      return CountSignsByBlock(Portable{}, text, state, block_lines);
  }
}

// The position of the first byte of text equal to byte, or npos: 16 bytes
// at a time where the processor has SSE2 (the C runtime's memchr on
// Windows goes a byte at a time).
inline std::size_t FindByte(std::string_view text, char byte) {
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
