// The processor's questions: the paths' names and which of them runs,
// held to what processors report (qemu's models of them, and one seen
// here), and on this processor to the compiler's own reading of it.

#include "counting/processor.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "counting/path_list.h"

#if defined(__clang__) && (defined(__x86_64__) || defined(__i386__))
#include <cpuid.h>
#endif

namespace {

TEST(Paths, AreNamedAndChosenByName) {
  for (const PathRow& row : path_table) {
    EXPECT_EQ(PathNamed(PathName(row.path)), row.path);
    EXPECT_EQ(RowOf(row.path).name, row.name);
    // A path that this build lacks is never run.
    EXPECT_TRUE(InThisBuild(row.path) || !CanRun(row.path)) << row.name;
  }
  EXPECT_EQ(PathNamed(""), std::nullopt);
  EXPECT_EQ(PathNamed("AVX2"), std::nullopt);
  EXPECT_EQ(PathNamed("avx"), std::nullopt);
  EXPECT_EQ(PathNamed("avx2 "), std::nullopt);
  EXPECT_TRUE(CanRun(FastestPath()));
#if defined(__x86_64__) || defined(__i386__)
  EXPECT_EQ(PathNamesOfThisBuild(), "portable, sse2, ssse3, avx2, avx512");
  EXPECT_FALSE(InThisBuild(*PathNamed("neon")));
#elif defined(__aarch64__)
  EXPECT_EQ(PathNamesOfThisBuild(), "portable, neon");
  EXPECT_EQ(PathName(FastestPath()), "neon");
  EXPECT_FALSE(InThisBuild(*PathNamed("avx2")));
#endif
}

// The paths that a processor runs, by what it reports.
std::string PathsRunBy(const ProcessorReport& report) {
  std::string names;
  for (const PathRow& row : path_table) {
    if (RunsFeatures(report, row.features) && row.name != "neon") {
      names += std::string(names.empty() ? "" : " ") + std::string(row.name);
    }
  }
  return names;
}

struct Processor {
  const char* name;
  ProcessorReport report;  // CPUID leaf 1 ECX, EDX, 7 EBX, ECX, 0x80000001
                           // ECX; XCR0
  const char* runs;
};

TEST(Processors, RunThePathsWhoseFeaturesTheyReport) {
  // As qemu 7.2's models report themselves, and a Zen 4 seen here.
  const Processor processors[] = {
      {"Core 2 (SSSE3, no POPCNT)",
       {0x80002209, 0x0fcbfbfd, 0, 0, 0x00000001, 0},
       "portable sse2"},
      {"Phenom (POPCNT and LZCNT, no SSSE3)",
       {0x80802009, 0x078bfbfd, 0, 0, 0x00000065, 0},
       "portable sse2"},
      {"Nehalem (SSSE3 and POPCNT, no AVX)",
       {0x80982201, 0x078bfbfd, 0, 0, 0x00000001, 0},
       "portable sse2 ssse3"},
      {"Haswell",
       {0xfed83203, 0x078bfbfd, 0x000003a9, 0, 0x00000021, 0x7},
       "portable sse2 ssse3 avx2"},
      {"Haswell, its system without XSAVE",
       {0xf2d83203, 0x078bfbfd, 0x000003a9, 0, 0x00000021, 0},
       "portable sse2 ssse3"},
      {"Haswell, its system saving the SSE registers only",
       {0xfed83203, 0x078bfbfd, 0x000003a9, 0, 0x00000021, 0x3},
       "portable sse2 ssse3"},
      {"Haswell, its system saving the AVX registers only",
       {0xfed83203, 0x078bfbfd, 0x000003a9, 0, 0x00000021, 0x5},
       "portable sse2 ssse3"},
      {"Zen 4 (AVX-512)",
       {0xfffa3203, 0x178bfbfd, 0xf1bf07ab, 0x00405fc6, 0x004003f3, 0xe7},
       "portable sse2 ssse3 avx2 avx512"},
      {"Zen 4, its system saving no opmask registers",
       {0xfffa3203, 0x178bfbfd, 0xf1bf07ab, 0x00405fc6, 0x004003f3, 0xc7},
       "portable sse2 ssse3 avx2"},
      {"Zen 4, its system saving no upper halves of ZMM registers",
       {0xfffa3203, 0x178bfbfd, 0xf1bf07ab, 0x00405fc6, 0x004003f3, 0xa7},
       "portable sse2 ssse3 avx2"},
      {"Zen 4, its system saving no ZMM16 to ZMM31",
       {0xfffa3203, 0x178bfbfd, 0xf1bf07ab, 0x00405fc6, 0x004003f3, 0x67},
       "portable sse2 ssse3 avx2"},
      {"Zen 4 without VBMI2 and VPOPCNTDQ, as Cannon Lake (VBMI, no VBMI2)",
       {0xfffa3203, 0x178bfbfd, 0xf1bf07ab, 0x00401f86, 0x004003f3, 0xe7},
       "portable sse2 ssse3 avx2"},
      {"Zen 4 without VBMI and VPOPCNTDQ, as a virtual machine may mask them",
       {0xfffa3203, 0x178bfbfd, 0xf1bf07ab, 0x00401fc4, 0x004003f3, 0xe7},
       "portable sse2 ssse3 avx2 avx512"},
      {"Skylake-SP (AVX512BW without VBMI2)",
       {0xfed83203, 0x078bfbfd, 0xd19b03a9, 0x00000008, 0x00000021, 0xe7},
       "portable sse2 ssse3 avx2"},
      {"Skylake-SP, as qemu models it without AVX-512",
       {0xfed83203, 0x078bfbfd, 0x019803a9, 0x00000008, 0x00000021, 0x207},
       "portable sse2 ssse3 avx2"},
      {"no processor report at all", {}, "portable"},
  };
  for (const Processor& processor : processors) {
    EXPECT_EQ(PathsRunBy(processor.report), processor.runs) << processor.name;
  }
}

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))

// LZCNT, which GCC's reading knows and clang's does not (clang only looks
// the tests over; GCC builds them).
int LzcntSupported() {
#if defined(__clang__)
  unsigned eax = 0;
  unsigned ebx = 0;
  unsigned ecx = 0;
  unsigned edx = 0;
  return __get_cpuid(0x80000001, &eax, &ebx, &ecx, &edx) != 0 &&
                 (ecx & bit_LZCNT) != 0
             ? 1
             : 0;
#else
  return __builtin_cpu_supports("lzcnt");
#endif
}

// What the compiler's own reading of this processor says of each feature,
// by the name that the target attribute gives it; it knows the system's
// register state too.
bool CompilerSays(std::string_view feature) {
  __builtin_cpu_init();
  const std::pair<std::string_view, int> said[] = {
      {"sse2", __builtin_cpu_supports("sse2")},
      {"ssse3", __builtin_cpu_supports("ssse3")},
      {"popcnt", __builtin_cpu_supports("popcnt")},
      {"avx2", __builtin_cpu_supports("avx2")},
      {"bmi", __builtin_cpu_supports("bmi")},
      {"bmi2", __builtin_cpu_supports("bmi2")},
      {"lzcnt", LzcntSupported()},
      {"avx512f", __builtin_cpu_supports("avx512f")},
      {"avx512bw", __builtin_cpu_supports("avx512bw")},
      {"avx512vbmi2", __builtin_cpu_supports("avx512vbmi2")},
  };
  for (const auto& [name, supported] : said) {
    if (name == feature) {
      return supported != 0;
    }
  }
  ADD_FAILURE() << "no question for the feature " << feature;
  return false;
}

// What each path needs, written out here: the paths' own rows are what is
// tested.
std::vector<std::string_view> FeaturesOf(std::string_view path) {
  const std::pair<std::string_view, std::vector<std::string_view>> needs[] = {
      {"portable", {}},
      {"sse2", {"sse2"}},
      {"ssse3", {"ssse3", "popcnt"}},
      {"avx2", {"avx2", "popcnt", "bmi", "lzcnt"}},
      {"avx512",
       {"avx512f", "avx512bw", "avx512vbmi2", "popcnt", "bmi", "lzcnt"}},
  };
  for (const auto& [name, features] : needs) {
    if (name == path) {
      return features;
    }
  }
  ADD_FAILURE() << "no features written out for the path " << path;
  return {};
}

TEST(Processors, ThisOneRunsThePathsThatTheCompilerSaysItCan) {
  for (const PathRow& row : path_table) {
    if (!row.in_build) {
      continue;
    }
    bool runs = true;
    for (const std::string_view feature : FeaturesOf(row.name)) {
      runs = runs && CompilerSays(feature);
    }
    EXPECT_EQ(CanRun(row.path), runs) << row.name;
  }
}

#endif

}  // namespace
