// The counting and the answers, compiled for one path: included at the end
// of each path's namespace, sign_detail::NAME, inside its target region
// (see counting/path.h), and so with no include guard. The path has
// declared its parts before it:
//
// - part_bytes, a constant: how many bytes ClassifyPart classifies at once,
//   16, 32 or 64;
// - ClassifyPart(p): the ByteClasses of those bytes, with 32-bit masks, or
//   64-bit for 64 bytes;
// - Popcount(mask): the set bits of a 32- or 64-bit mask;
// - for a long line's signs, an Accumulator, which starts as {} and takes
//   accumulator_limit parts before it must be summed:
//   AccumulatePart(p, sum, line_feeds) adds the signs of a part to sum and
//   ORs its line feeds into line_feeds; AnyLineFeed(line_feeds) tells
//   whether there were any; SumAccumulator(sum) counts the signs in it.
//
// Each part is named here first, so that the first error for a part that a
// path lacks names the part, in the file of the path.

using PartMask =
    std::conditional_t<(part_bytes > 32), std::uint64_t, std::uint32_t>;
static_assert(part_bytes == 16 || part_bytes == 32 || part_bytes == 64,
              "part_bytes: a path classifies 16, 32 or 64 bytes at once");
static_assert(
    std::is_same_v<decltype(ClassifyPart(static_cast<const char*>(nullptr))),
                   ByteClasses<PartMask>>,
    "ClassifyPart(p) gives the ByteClasses of part_bytes bytes");
static_assert(
    std::is_same_v<decltype(Popcount(std::uint32_t{})), std::uint32_t> &&
        std::is_same_v<decltype(Popcount(std::uint64_t{})), std::uint32_t>,
    "Popcount(mask) counts the bits of a 32- or 64-bit mask");
static_assert(accumulator_limit >= 64 / part_bytes,
              "accumulator_limit: an Accumulator takes 64 bytes at least");
static_assert(
    std::is_same_v<decltype(AccumulatePart(static_cast<const char*>(nullptr),
                                           std::declval<Accumulator&>(),
                                           std::declval<Accumulator&>())),
                   void>,
    "AccumulatePart(p, sum, line_feeds) adds a part to sum");
static_assert(
    std::is_same_v<decltype(AnyLineFeed(std::declval<const Accumulator&>())),
                   bool>,
    "AnyLineFeed(line_feeds) tells whether a part had one");
static_assert(
    std::is_same_v<decltype(SumAccumulator(std::declval<const Accumulator&>())),
                   std::uint32_t>,
    "SumAccumulator(sum) counts the signs in it");

// In this order, each on what the ones before it define:
// a span of blocks classified,
#include "counting/classify.h"
// a long line's blocks added up,
#include "counting/long_lines.h"
// the blocks of a batch handed over,
#include "counting/batches.h"
// the text's blocks handed over,
#include "counting/block_counting.h"
// the answers to a block's lines,
#include "dialogue/answer_blocks.h"
// and what the rest of the program calls on the path, by its tag.
#include "counting/path_entries.h"
