#include "signs.h"

#include <algorithm>
#include <array>

#if defined(SIGNS_X86)
#include <cpuid.h>
#endif

int CountSigns(std::string line) {
  return static_cast<int>(std::count_if(line.begin(), line.end(), IsSign));
}

namespace {

constexpr std::array<std::string_view, all_paths.size()> path_names = {
    "portable", "sse2", "ssse3", "avx2"};

}  // namespace

std::string_view PathName(Path path) {
  return path_names.at(static_cast<std::size_t>(path));
}

std::optional<Path> PathNamed(std::string_view name) {
  for (const Path path : all_paths) {
    if (PathName(path) == name) {
      return path;
    }
  }
  return std::nullopt;
}

#if defined(SIGNS_X86)
namespace {

// Whether the processor has LZCNT, which not every compiler's
// __builtin_cpu_supports names: bit 5 of ECX in CPUID's leaf 0x80000001.
bool HasLzcnt() {
  unsigned eax = 0;
  unsigned ebx = 0;
  unsigned ecx = 0;
  unsigned edx = 0;
  return __get_cpuid(0x80000001, &eax, &ebx, &ecx, &edx) != 0 &&
         (ecx & bit_LZCNT) != 0;
}

}  // namespace
#endif

bool CanRun(Path path) {
#if defined(SIGNS_X86)
  // The processor's features, which for AVX also say that the system saves
  // its registers.
  switch (path) {
    case Path::portable:
      return true;
    case Path::sse2:
      return __builtin_cpu_supports("sse2");
    case Path::ssse3:
      return __builtin_cpu_supports("ssse3") &&
             __builtin_cpu_supports("popcnt");
    case Path::avx2:
      return __builtin_cpu_supports("avx2") &&
             __builtin_cpu_supports("popcnt") &&
             __builtin_cpu_supports("bmi") && HasLzcnt();
  }
  return false;
#else
  return path == Path::portable;
#endif
}

Path FastestPath() {
  Path fastest = Path::portable;
  for (const Path path : all_paths) {
    if (CanRun(path)) {
      fastest = path;
    }
  }
  return fastest;
}
