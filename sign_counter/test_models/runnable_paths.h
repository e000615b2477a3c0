#pragma once

// What the fuzz targets run the counting on: every path that this processor
// can run, each in both block layouts.

#include <vector>

#include "counting/path_list.h"
#include "counting/signs.h"

// A path in a block layout.
struct Kernel {
  Path path;
  Layout layout;
};

inline std::vector<Kernel> RunnableKernels() {
  std::vector<Kernel> kernels;
  for (const PathRow& row : path_table) {
    if (CanRun(row.path)) {
      kernels.push_back({row.path, Layout::wide});
      kernels.push_back({row.path, Layout::batched});
    }
  }
  return kernels;
}
