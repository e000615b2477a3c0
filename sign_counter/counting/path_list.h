#pragma once

// The paths of counting, one line each: its header, which declares it
// whole (see counting/path.h). Everything else that knows the paths, their
// table, their names, which one runs, the tests' lists, the help's, takes
// them from here.

#include <algorithm>
#include <array>
#include <cstddef>
#include <tuple>
#include <type_traits>
#include <utility>

#include "paths/avx2.h"
#include "paths/avx512.h"
#include "paths/neon.h"
#include "paths/portable.h"
#include "paths/sse2.h"
#include "paths/ssse3.h"

namespace sign_detail {

// The highest rank that a path may have.
inline constexpr int most_rank = 99;

// The path of a rank, as a tuple of its tag, or none.
template <int rank>
auto PathsOfRank(RankTag<rank> tag) {
  if constexpr (requires { PathOfRank(tag); }) {
    return std::tuple<decltype(PathOfRank(tag))>{};
  } else {
    return std::tuple<>{};
  }
}

template <int... rank>
auto PathsByRank(std::integer_sequence<int, rank...> /*ranks*/)
    -> decltype(std::tuple_cat(PathsOfRank(RankTag<rank>{})...));

template <typename... Tag>
auto BuiltOf(std::tuple<Tag...> /*paths*/) -> decltype(std::tuple_cat(
    std::conditional_t<RowOf(Tag{}).in_build, std::tuple<Tag>,
                       std::tuple<>>{}...));

template <typename... Tag>
constexpr auto RowsOf(std::tuple<Tag...> /*paths*/) {
  return std::array{RowOf(Tag{})...};
}

}  // namespace sign_detail

// Every path's tag, in the order of their ranks, and those of this build.
using AllPaths = decltype(sign_detail::PathsByRank(
    std::make_integer_sequence<int, sign_detail::most_rank + 1>{}));
using BuiltPaths = decltype(sign_detail::BuiltOf(AllPaths{}));

// Every path's row, in the order of their ranks.
inline constexpr auto path_table = sign_detail::RowsOf(AllPaths{});

static_assert(RowOf(std::get<0>(BuiltPaths{})).name == "portable",
              "every build has the portable path, of the lowest rank");

// The row of a path; the portable path's for a value that is no path's.
constexpr const PathRow& RowOf(Path path) {
  const auto* row = std::ranges::find(path_table, path, &PathRow::path);
  return row != path_table.end() ? *row : path_table.front();
}

namespace sign_detail {

// Calls on(tag) with the first tag of paths that is path's, or the last.
template <typename On, typename First, typename... Rest>
auto OnFirstOf(Path path, On& on, std::tuple<First, Rest...> /*paths*/) {
  if constexpr (sizeof...(Rest) == 0) {
    return on(First{});
  } else {
    return RowOf(First{}).path == path
               ? on(First{})
               : OnFirstOf(path, on, std::tuple<Rest...>{});
  }
}

// The tags of paths, the last first.
template <typename... Tag, std::size_t... i>
auto Reversed(std::tuple<Tag...> /*paths*/, std::index_sequence<i...> /*at*/)
    -> std::tuple<
        std::tuple_element_t<sizeof...(Tag) - 1 - i, std::tuple<Tag...>>...>;

}  // namespace sign_detail

// Calls on(tag) with the tag of path, where this build has it; for any
// other, which CanRun never lets be chosen, with the portable path's.
template <typename On>
auto OnPath(Path path, On on) {
  using Fastest = decltype(sign_detail::Reversed(
      BuiltPaths{}, std::make_index_sequence<std::tuple_size_v<BuiltPaths>>{}));
  return sign_detail::OnFirstOf(path, on, Fastest{});
}
