#pragma once

// The paths of counting: one row each, and the one place where the path is
// taken. Adding a path takes a header with its parts (see CountingPath in
// block_counting.h) and its CountSignsOn, its name in Path, its row here and
// its case in CountSignsByBlock.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <tuple>
#include <utility>

#include "counting/block_counting.h"
#include "counting/signs.h"
#include "paths/avx2.h"
#include "paths/neon.h"
#include "paths/portable.h"
#include "paths/sse2.h"
#include "paths/ssse3.h"

struct PathRow {
  Path path;
  std::string_view name;  // as P26_SIMD names it
  // What the processor must have for it, as the target attribute of its
  // CountSignsOn names it: CanRun asks the processor for each.
  std::string_view features;
  bool in_build;
};

namespace sign_detail {
#if defined(SIGNS_X86)
inline constexpr bool x86_build = true;
#else
inline constexpr bool x86_build = false;
#endif
#if defined(SIGNS_NEON)
inline constexpr bool neon_build = true;
#else
inline constexpr bool neon_build = false;
#endif
}  // namespace sign_detail

// In the order of Path, and of speed among the paths of a processor.
inline constexpr std::array path_table = {
    PathRow{Path::portable, "portable", "", true},
    PathRow{Path::sse2, "sse2", SIGNS_SSE2_TARGET, sign_detail::x86_build},
    PathRow{Path::ssse3, "ssse3", SIGNS_SSSE3_TARGET, sign_detail::x86_build},
    PathRow{Path::avx2, "avx2", SIGNS_AVX2_TARGET, sign_detail::x86_build},
    PathRow{Path::neon, "neon", "", sign_detail::neon_build},
};

constexpr const PathRow& RowOf(Path path) {
  return path_table.at(static_cast<std::size_t>(path));
}

static_assert([] {
  for (std::size_t i = 0; i < path_table.size(); ++i) {
    if (static_cast<std::size_t>(path_table.at(i).path) != i) {
      return false;
    }
  }
  return true;
}());

namespace sign_detail {

// The paths of this build as a tuple of their tags.
template <std::size_t... row>
auto BuiltTags(std::index_sequence<row...>) -> decltype(std::tuple_cat(
    std::conditional_t<path_table[row].in_build,
                       std::tuple<PathTag<path_table[row].path>>,
                       std::tuple<>>{}...));

template <typename... Tag>
constexpr bool AllCountingPaths(std::tuple<Tag...> /*tags*/) {
  return (CountingPath<Tag> && ...);
}

}  // namespace sign_detail

using BuiltPaths = decltype(sign_detail::BuiltTags(
    std::make_index_sequence<path_table.size()>{}));
static_assert(sign_detail::AllCountingPaths(BuiltPaths{}));

// A path that this build lacks, which CanRun refuses, so that it is never
// taken.
template <Layout layout, typename Tag, typename State, typename BlockFn>
requires(!RowOf(Tag::value).in_build) std::uint32_t
    CountSignsOn(Tag /*tag*/, std::string_view /*text*/, State& /*state*/,
                 BlockFn /*block_lines*/) {
  std::abort();
}

// Counts the signs of text, at most one read's worth (under 4 GiB), in one
// pass over it, on the path given, with the blocks laid out as layout says.
// For each block of text (block_bytes) with a line feed in it, and for some
// of those with none, in order, calls block_lines(state, block) with the
// block's BlockBits (whose type names the path), and stops as soon as that
// returns false. Returns the number of signs after the last line feed, or 0
// when it stopped early.
//
// state is the caller's per-line state. It is worked on in a copy of the
// function's own, handed back at the end, so that it can stay in registers:
// the caller's answers are written through a char pointer, which could
// alias anything in memory.
//
// Each path's CountSignsOn is compiled for its instruction set, with all
// that it calls inlined into it (flatten), block_lines too: only so do the
// vector parts and popcounts become the instructions of that set.
template <Layout layout, typename State, typename BlockFn>
std::uint32_t CountSignsByBlock(Path path, std::string_view text, State& state,
                                BlockFn block_lines) {
  // A path that the switch leaves out is a compile error.
#pragma GCC diagnostic push
#pragma GCC diagnostic error "-Wswitch"
  switch (path) {
    case Path::portable:
      return CountSignsOn<layout>(Portable{}, text, state, block_lines);
    case Path::sse2:
      return CountSignsOn<layout>(Sse2{}, text, state, block_lines);
    case Path::ssse3:
      return CountSignsOn<layout>(Ssse3{}, text, state, block_lines);
    case Path::avx2:
      return CountSignsOn<layout>(Avx2{}, text, state, block_lines);
    case Path::neon:
      return CountSignsOn<layout>(Neon{}, text, state, block_lines);
  }
#pragma GCC diagnostic pop
  std::abort();
}
