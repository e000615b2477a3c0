#pragma once

// The counting's paths as GoogleTest's type parameters: a typed test runs
// once for each path, named by it (Dialogue/sse2.AnswersEachLine...), and is
// skipped where this processor cannot run the path.

#include <gtest/gtest.h>

#include <string>

#include "signs.h"

namespace path_tests {

#if defined(SIGNS_X86)
using Paths = testing::Types<Portable, Sse2, Ssse3, Avx2>;
#else
using Paths = testing::Types<Portable>;
#endif

struct PathNames {
  template <typename Tag>
  static std::string GetName(int /*index*/) {
    return std::string(PathName(Tag::value));
  }
};

template <typename Tag>
class OnEveryPath : public testing::Test {
 protected:
  void SetUp() override {
    if (!CanRun(Tag::value)) {
      GTEST_SKIP() << "this processor cannot run " << PathName(Tag::value);
    }
  }
};

}  // namespace path_tests
