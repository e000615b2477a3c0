#pragma once

// What the fuzz targets run the counting on: every path that this processor
// can run, each in both block layouts.

#include <vector>

#include "counting/blocks.h"
#include "counting/path_list.h"
#include "counting/processor.h"

// A path in a block layout.
struct PathInLayout {
  Path path;
  Layout layout;
};

inline std::vector<PathInLayout> RunnablePathsInLayouts() {
  std::vector<PathInLayout> runnable;
  for (const PathRow& row : path_table) {
    if (CanRun(row.path)) {
      runnable.push_back({row.path, Layout::wide});
      runnable.push_back({row.path, Layout::batched});
    }
  }
  return runnable;
}
