#pragma once

// Which paths the tests run, and how: natively, each path that this
// processor can run; in the tests' emulated build of the counting
// (P26_EMULATED_PATHS, see counting/platform.h), each other path of the
// build, its intrinsics in portable code. So every path of the build runs
// in the tests on every processor of its instruction set, one way or the
// other.

#include <string_view>
#include <vector>

#include "counting/blocks.h"
#include "counting/path_list.h"
#include "counting/processor.h"

// Whether these tests run the path: natively, or in the emulated build.
inline bool TestsRun(Path path) {
#if defined(P26_EMULATED_PATHS)
  return InThisBuild(path) && !CanRun(path);
#else
  return CanRun(path);
#endif
}

// How these tests run their paths, for their names and messages.
inline constexpr std::string_view run_kind =
#if defined(P26_EMULATED_PATHS)
    "emulated";
#else
    "native";
#endif

// A path in a block layout.
struct PathInLayout {
  Path path;
  Layout layout;
};

// What the fuzz targets run the counting on: each path that these tests
// run, in both block layouts.
inline std::vector<PathInLayout> RunnablePathsInLayouts() {
  std::vector<PathInLayout> runnable;
  for (const PathRow& row : path_table) {
    if (TestsRun(row.path)) {
      runnable.push_back({row.path, Layout::wide});
      runnable.push_back({row.path, Layout::batched});
    }
  }
  return runnable;
}
