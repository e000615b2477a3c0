#pragma once

// What a path of counting is. Each path is declared whole in a header of
// its own, paths/NAME.h:
//
// - P26_PATH(NAME, RANK, FEATURES, IN_BUILD) names it (as P26_SIMD does),
//   gives its rank among the paths (the fastest path that the processor can
//   run is the one of the highest rank), the instruction set features that
//   it needs (a string, as the target attribute takes it; "" for none) and
//   whether this build has it;
// - its parts, in namespace sign_detail::NAME, compiled in a target region
//   for FEATURES, end by including counting/per_path.h, which checks them
//   and compiles the counting and the answers for the path.
//
// Its one other line is its #include in counting/path_list.h.

// What a path's parts and the code compiled for it use, included here,
// before its target region and namespace.
#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>
#include <utility>

#include "counting/blocks.h"
#include "counting/platform.h"
#include "counting/signs.h"
#include "dialogue/answers.h"

// A path, by its rank.
enum class Path : int {};

// A path as the rest of the program knows it.
struct PathRow {
  std::string_view name;      // as P26_SIMD names it
  std::string_view features;  // what the processor must have for it
  Path path;
  bool in_build;
};

namespace sign_detail {
template <int rank>
using RankTag = std::integral_constant<int, rank>;
}  // namespace sign_detail

// Declares a path (see above). Its tag, sign_detail::NAME::Tag, is a type of
// its namespace, so that the functions that per_path.h compiles for the path
// are found for it. Two paths of one rank are refused as two declarations
// of PathOfRank, for that rank, that differ in the path they give.
#define P26_PATH(name, rank, features, in_build)                         \
  namespace sign_detail::name {                                          \
  enum class Id {};                                                      \
  using Tag = std::integral_constant<Id, Id{}>;                          \
  inline constexpr PathRow row{#name, features, Path{rank}, (in_build)}; \
  constexpr const PathRow& RowOf(Tag /*tag*/) { return row; }            \
  }                                                                      \
  namespace sign_detail {                                                \
  constexpr name::Tag PathOfRank(RankTag<rank> /*rank*/) { return {}; }  \
  }                                                                      \
  static_assert(true, "a declaration ends with a semicolon")
