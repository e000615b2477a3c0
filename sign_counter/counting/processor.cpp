#include "counting/processor.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "counting/path_list.h"

#if P26_X86
#include <cpuid.h>
#endif

std::string_view PathName(Path path) { return RowOf(path).name; }

std::optional<Path> PathNamed(std::string_view name) {
  for (const PathRow& row : path_table) {
    if (row.name == name) {
      return row.path;
    }
  }
  return std::nullopt;
}

bool InThisBuild(Path path) { return RowOf(path).in_build; }

std::string PathNamesOfThisBuild() {
  std::string names;
  for (const PathRow& row : path_table) {
    if (row.in_build) {
      names += std::string(names.empty() ? "" : ", ") + std::string(row.name);
    }
  }
  return names;
}

namespace {

// Where a processor reports a feature, and the register state that the
// system must save for it: the bits of XCR0 for the SSE, AVX (YMM) and
// AVX-512 (opmask, and ZMM's two halves) registers.
enum class Where { leaf1_ecx, leaf1_edx, leaf7_ebx, leaf7_ecx, extended_ecx };
constexpr std::uint64_t no_state = 0;
constexpr std::uint64_t ymm_state = 0x6;
constexpr std::uint64_t zmm_state = 0xE6;

struct FeatureBit {
  std::string_view feature;  // as the target attribute names it
  Where where;
  unsigned bit;
  std::uint64_t state;
};

constexpr std::array feature_bits = {
    FeatureBit{"sse2", Where::leaf1_edx, 26, no_state},
    FeatureBit{"ssse3", Where::leaf1_ecx, 9, no_state},
    FeatureBit{"popcnt", Where::leaf1_ecx, 23, no_state},
    FeatureBit{"avx2", Where::leaf7_ebx, 5, ymm_state},
    FeatureBit{"bmi", Where::leaf7_ebx, 3, no_state},
    FeatureBit{"bmi2", Where::leaf7_ebx, 8, no_state},
    FeatureBit{"lzcnt", Where::extended_ecx, 5, no_state},
    FeatureBit{"avx512f", Where::leaf7_ebx, 16, zmm_state},
    FeatureBit{"avx512bw", Where::leaf7_ebx, 30, zmm_state},
    FeatureBit{"avx512vbmi2", Where::leaf7_ecx, 6, zmm_state},
};

constexpr const FeatureBit* FeatureBitOf(std::string_view feature) {
  const auto* found =
      std::ranges::find(feature_bits, feature, &FeatureBit::feature);
  return found == feature_bits.end() ? nullptr : found;
}

// The features named in features, one at a time: calls has(feature) for
// each, false as soon as one is false.
template <typename Has>
constexpr bool EachFeature(std::string_view features, Has has) {
  while (!features.empty()) {
    const std::size_t comma = std::min(features.find(','), features.size());
    if (!has(features.substr(0, comma))) {
      return false;
    }
    features.remove_prefix(std::min(comma + 1, features.size()));
  }
  return true;
}

// Every feature that a path of this build needs is one that is asked for.
static_assert(std::ranges::all_of(path_table, [](const PathRow& row) {
  return !row.in_build || EachFeature(row.features, [](std::string_view f) {
    return FeatureBitOf(f) != nullptr;
  });
}));

std::uint32_t Register(const ProcessorReport& report, Where where) {
  switch (where) {
    case Where::leaf1_ecx:
      return report.leaf1_ecx;
    case Where::leaf1_edx:
      return report.leaf1_edx;
    case Where::leaf7_ebx:
      return report.leaf7_ebx;
    case Where::leaf7_ecx:
      return report.leaf7_ecx;
    case Where::extended_ecx:
      break;
  }
  return report.extended_ecx;
}

}  // namespace

bool RunsFeatures(const ProcessorReport& report, std::string_view features) {
  return EachFeature(features, [&report](std::string_view feature) {
    const FeatureBit* bit = FeatureBitOf(feature);
    return bit != nullptr &&
           (Register(report, bit->where) >> bit->bit & 1U) != 0 &&
           (report.xcr0 & bit->state) == bit->state;
  });
}

#if P26_X86

ProcessorReport ReadProcessor() {
  ProcessorReport report;
  unsigned eax = 0;
  unsigned ebx = 0;
  unsigned ecx = 0;
  unsigned edx = 0;
  // Each call leaves the registers alone where the processor has no such
  // leaf, and they keep 0.
  if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) != 0) {
    report.leaf1_ecx = ecx;
    report.leaf1_edx = edx;
  }
  if (__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx) != 0) {
    report.leaf7_ebx = ebx;
    report.leaf7_ecx = ecx;
  }
  if (__get_cpuid(0x80000001, &eax, &ebx, &ecx, &edx) != 0) {
    report.extended_ecx = ecx;
  }
  // XGETBV is there once the system has enabled it (OSXSAVE).
  constexpr unsigned osxsave = 1U << 27;
  if ((report.leaf1_ecx & osxsave) != 0) {
    unsigned low = 0;
    unsigned high = 0;
    __asm__("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
    report.xcr0 = std::uint64_t{high} << 32 | low;
  }
  return report;
}

#else

ProcessorReport ReadProcessor() { return {}; }

#endif

bool CanRun(Path path) {
  const PathRow& row = RowOf(path);
  return row.in_build && RunsFeatures(ReadProcessor(), row.features);
}

Path FastestPath() {
  Path fastest = path_table.front().path;
  for (const PathRow& row : path_table) {
    if (CanRun(row.path)) {
      fastest = row.path;
    }
  }
  return fastest;
}
