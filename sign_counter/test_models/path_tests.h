#pragma once

// The counting's paths, each in both block layouts, as GoogleTest's type
// parameters: a typed test runs once for each path of this build in each
// layout, named by them (Dialogue/sse2_batched.AnswersEachLine...), and is
// skipped where this processor cannot run the path.

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "counting/path_list.h"
#include "counting/signs.h"

namespace path_tests {

template <Layout layout>
using LayoutTag = std::integral_constant<Layout, layout>;

template <typename... Tag>
auto KernelsOf(std::tuple<Tag...> /*paths*/)
    -> testing::Types<std::pair<Tag, LayoutTag<Layout::wide>>...,
                      std::pair<Tag, LayoutTag<Layout::batched>>...>;

// Every path of this build (path_table), in each layout.
using Kernels = decltype(KernelsOf(BuiltPaths{}));

struct KernelNames {
  template <typename Kernel>
  static std::string GetName(int /*index*/) {
    return std::string(PathName(Kernel::first_type::value)) +
           (Kernel::second_type::value == Layout::wide ? "_wide" : "_batched");
  }
};

template <typename Kernel>
class OnEveryPath : public testing::Test {
 protected:
  using Tag = typename Kernel::first_type;
  static constexpr Path path = Tag::value;
  static constexpr Layout layout = Kernel::second_type::value;

  void SetUp() override {
    if (!CanRun(path)) {
      GTEST_SKIP() << "this processor cannot run " << PathName(path);
    }
  }
};

}  // namespace path_tests
