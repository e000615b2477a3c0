#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "counting/path_list.h"
#include "counting/signs.h"

#if defined(SIGNS_X86)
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

#if defined(SIGNS_X86)

// Where CPUID tells a feature of x86 processors: leaf, register and bit.
enum class Register { ebx, ecx, edx };
struct CpuidBit {
  std::string_view feature;  // as the target attribute names it
  unsigned leaf;
  Register where;
  unsigned bit;
  bool ymm;  // the system must also save the 256-bit registers
};

constexpr std::array cpuid_bits = {
    CpuidBit{"sse2", 1, Register::edx, bit_SSE2, false},
    CpuidBit{"ssse3", 1, Register::ecx, bit_SSSE3, false},
    CpuidBit{"popcnt", 1, Register::ecx, bit_POPCNT, false},
    CpuidBit{"avx2", 7, Register::ebx, bit_AVX2, true},
    CpuidBit{"bmi", 7, Register::ebx, bit_BMI, false},
    CpuidBit{"lzcnt", 0x80000001, Register::ecx, bit_LZCNT, false},
};

#endif

// The features of a row, one at a time: calls has(feature) for each, false
// as soon as one is false.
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

#if defined(SIGNS_X86)

constexpr const CpuidBit* CpuidBitOf(std::string_view feature) {
  for (const CpuidBit& bit : cpuid_bits) {
    if (bit.feature == feature) {
      return &bit;
    }
  }
  return nullptr;
}

// Every feature that a path of this build needs is one CPUID tells.
static_assert(std::ranges::all_of(path_table, [](const PathRow& row) {
  return !row.in_build || EachFeature(row.features, [](std::string_view f) {
    return CpuidBitOf(f) != nullptr;
  });
}));

// Whether the system saves the YMM registers on a switch of tasks:
// OSXSAVE and AVX in leaf 1, and the SSE and AVX state bits of XCR0.
bool SavesYmm() {
  unsigned eax = 0;
  unsigned ebx = 0;
  unsigned ecx = 0;
  unsigned edx = 0;
  if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0 || (ecx & bit_OSXSAVE) == 0 ||
      (ecx & bit_AVX) == 0) {
    return false;
  }
  unsigned xcr0 = 0;
  unsigned high = 0;
  __asm__("xgetbv" : "=a"(xcr0), "=d"(high) : "c"(0));
  return (xcr0 & 6) == 6;
}

bool ProcessorHas(std::string_view feature) {
  const CpuidBit* bit = CpuidBitOf(feature);
  unsigned eax = 0;
  unsigned ebx = 0;
  unsigned ecx = 0;
  unsigned edx = 0;
  if (bit == nullptr ||
      __get_cpuid_count(bit->leaf, 0, &eax, &ebx, &ecx, &edx) == 0) {
    return false;
  }
  const unsigned value = bit->where == Register::ebx   ? ebx
                         : bit->where == Register::ecx ? ecx
                                                       : edx;
  return (value & bit->bit) != 0 && (!bit->ymm || SavesYmm());
}

#else

bool ProcessorHas(std::string_view /*feature*/) { return false; }

#endif

}  // namespace

bool CanRun(Path path) {
  const PathRow& row = RowOf(path);
  return row.in_build && EachFeature(row.features, ProcessorHas);
}

Path FastestPath() {
  Path fastest = Path::portable;
  for (const PathRow& row : path_table) {
    if (CanRun(row.path)) {
      fastest = row.path;
    }
  }
  return fastest;
}
