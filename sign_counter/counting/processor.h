#pragma once

// The processor's questions: which paths this build has, and which of them
// this processor, and the system that saves its registers, can run.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "counting/path.h"

// The name of a path, as P26_SIMD names it: "portable", "sse2", ...
std::string_view PathName(Path path);

// The path of that name, if there is one in any build.
std::optional<Path> PathNamed(std::string_view name);

// Whether this build has the path.
bool InThisBuild(Path path);

// The names of this build's paths: "portable, sse2, ssse3, avx2, avx512".
std::string PathNamesOfThisBuild();

// Whether this build has the path and this processor can run it.
bool CanRun(Path path);

// The fastest path that this processor can run.
Path FastestPath();

// What an x86 processor reports of its features, through CPUID (leaf 1's
// ECX and EDX, leaf 7's EBX and ECX, leaf 0x80000001's ECX), and the
// register state that the system saves for it (XCR0, 0 where the system
// has not enabled XGETBV). All 0 elsewhere.
struct ProcessorReport {
  std::uint32_t leaf1_ecx = 0;
  std::uint32_t leaf1_edx = 0;
  std::uint32_t leaf7_ebx = 0;
  std::uint32_t leaf7_ecx = 0;
  std::uint32_t extended_ecx = 0;
  std::uint64_t xcr0 = 0;
};

// This processor's report.
ProcessorReport ReadProcessor();

// Whether a processor that reports report can run code compiled for
// features (as a target attribute names them, "avx2,popcnt"): it has each
// of them, and its system saves the registers that each needs.
bool RunsFeatures(const ProcessorReport& report, std::string_view features);
