#pragma once

// What a fuzz target does when what it checks does not hold: says what, and
// aborts, which the fuzzer takes for a crash and keeps the input of.

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace fuzz_check {

inline void Expect(bool holds, std::string_view what) {
  if (!holds) {
    std::fprintf(stderr, "fuzz check failed: %.*s\n",
                 static_cast<int>(what.size()), what.data());
    std::abort();
  }
}

}  // namespace fuzz_check
