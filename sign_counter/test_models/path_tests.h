#pragma once

// The counting's paths, each in both block layouts, as GoogleTest's type
// parameters: a typed test runs once for each path of this build in each
// layout, named by them and by how it runs
// (Dialogue/sse2_batched_native.AnswersEachLine...,
// Dialogue/avx512_wide_emulated...), and is skipped where these tests do
// not run the path (see test_models/runnable_paths.h): natively where this
// processor cannot run it (which the processor's own test holds to what
// the processor reports), emulated where it can.

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "counting/blocks.h"
#include "counting/path_list.h"
#include "counting/processor.h"
#include "test_models/runnable_paths.h"

namespace path_tests {

template <Layout layout>
using LayoutTag = std::integral_constant<Layout, layout>;

template <typename... Tag>
auto InBothLayouts(std::tuple<Tag...> /*paths*/)
    -> testing::Types<std::pair<Tag, LayoutTag<Layout::wide>>...,
                      std::pair<Tag, LayoutTag<Layout::batched>>...>;

// Every path of this build, in each layout.
using PathsInLayouts = decltype(InBothLayouts(BuiltPaths{}));

struct Names {
  template <typename PathInLayout>
  static std::string GetName(int /*index*/) {
    return std::string(RowOf(typename PathInLayout::first_type{}).name) +
           (PathInLayout::second_type::value == Layout::wide ? "_wide_"
                                                             : "_batched_") +
           std::string(run_kind);
  }
};

template <typename PathInLayout>
class OnEveryPath : public testing::Test {
 protected:
  using Tag = typename PathInLayout::first_type;
  static constexpr Path path = RowOf(Tag{}).path;
  static constexpr Layout layout = PathInLayout::second_type::value;

  void SetUp() override {
    if (!TestsRun(path)) {
      GTEST_SKIP() << PathName(path) << " runs "
                   << (CanRun(path) ? "natively" : "emulated")
                   << " in the other tests of this build";
    }
  }
};

}  // namespace path_tests
