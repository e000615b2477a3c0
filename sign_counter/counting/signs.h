#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

// The ten ASCII punctuation signs. No byte of 0x80 or above is a sign,
// whatever the code page. Every path's tables and compares are built from
// this set at compile time: another set of ASCII bytes, without LF and CR,
// is counted on every path alike.
inline constexpr std::string_view signs = ".?!,;:-\"()";
static_assert(signs.find_first_of("\n\r") == std::string_view::npos,
              "a line end is never a sign");

namespace sign_detail {

// One entry per byte value, true for the signs.
inline constexpr std::array<bool, 256> sign_table = [] {
  std::array<bool, 256> table{};
  for (const char c : signs) {
    table[static_cast<unsigned char>(c)] = true;
  }
  return table;
}();

}  // namespace sign_detail

// True exactly for the bytes of signs.
constexpr bool IsSign(char c) {
  return sign_detail::sign_table[static_cast<unsigned char>(c)];
}

// The paths of counting, one for each instruction set that the counting is
// compiled for: plain C++, which every build has; on x86 SSE2, SSSE3 with
// POPCNT and AVX2 (with POPCNT, BMI1 and LZCNT, which every processor with
// AVX2 has); on 64-bit ARM NEON. A build has only those of its processor;
// path_table (paths.h) says which.
namespace sign_detail {
// In this namespace so that a path's parts, there too, are found for its
// tag (PathTag) wherever the counting calls them.
enum class Path { portable, sse2, ssse3, avx2, neon };
}  // namespace sign_detail
using sign_detail::Path;

// How the counting lays its blocks out: a block of 64 bytes with 64-bit
// masks, or one of 32 bytes with 32-bit masks, classified in batches. The
// first is faster where the registers are of 64 bits, the second where
// they are of 32 (64-bit masks would take two registers each there); a
// build takes the one that its pointer size, the same as its registers'
// on every processor it is built for, says. The tests run both.
enum class Layout { wide, batched };
inline constexpr Layout default_layout =
    sizeof(void*) >= 8 ? Layout::wide : Layout::batched;

// The name of a path, as P26_SIMD names it: "portable", "sse2", ...
std::string_view PathName(Path path);

// The path of that name, if there is one in any build.
std::optional<Path> PathNamed(std::string_view name);

// Whether this build has the path.
bool InThisBuild(Path path);

// The names of this build's paths: "portable, sse2, ssse3, avx2".
std::string PathNamesOfThisBuild();

// Whether this build has the path and this processor (and its system) can
// run it.
bool CanRun(Path path);

// The fastest path that this processor can run.
Path FastestPath();
