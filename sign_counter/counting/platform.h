#pragma once

// The processor that a build is for, and how a path's code is compiled for
// its instruction set.

// x86 processors have vector paths, chosen at run time: each is compiled
// for its instruction set in a target region of its own, so every x86 build
// holds all of them.
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define P26_X86 1
#else
#define P26_X86 0
#endif

// Every 64-bit ARM processor has NEON.
#if defined(__aarch64__) && defined(__ARM_NEON)
#define P26_ARM64 1
#else
#define P26_ARM64 0
#endif

#define P26_STRINGIFY_WORDS(words) #words
#define P26_STRINGIFY(words) P26_STRINGIFY_WORDS(words)

// A target region: every function declared between P26_TARGET_REGION and
// P26_END_TARGET_REGION is compiled for the instruction set features
// named, a string as the target attribute takes it ("avx2,popcnt").
//
// The tests' emulated build of the counting (P26_EMULATED_PATHS) compiles
// every path for the build's own processor instead, with the intrinsics
// that its instruction set lacks written in portable code by SIMDe (see
// paths/x86_intrinsics.h): so each path runs in the tests on a processor
// that cannot run its instructions. The programs never take that build.
#if defined(P26_EMULATED_PATHS)
#define P26_TARGET_REGION(features)
#define P26_END_TARGET_REGION
#elif defined(__clang__)
#define P26_TARGET_REGION(features)           \
  _Pragma(P26_STRINGIFY(clang attribute push( \
      __attribute__((target(features))), apply_to = function)))
#define P26_END_TARGET_REGION _Pragma("clang attribute pop")
#else
#define P26_TARGET_REGION(features) \
  _Pragma("GCC push_options") _Pragma(P26_STRINGIFY(GCC target(features)))
#define P26_END_TARGET_REGION _Pragma("GCC pop_options")
#endif

// A path's part: always inlined into the counting of its path, so that a
// part that needs a feature which its path's target region lacks is a
// compile error ("target specific option mismatch") rather than a call.
// And a path's entry (see counting/path_entries.h): compiled with all that
// it calls inlined into it (flatten), so that the parts become the
// instructions of its path's set, and not inlined itself.
//
// The coverage build (P26_COVERAGE_BUILD, unoptimised) inlines neither: it
// would inline the library's functions too, whose exception edges gcov then
// counts as branches of the lines they are inlined into.
#if defined(P26_COVERAGE_BUILD)
#define P26_PART inline
#define P26_ENTRY [[gnu::noinline]]
#else
#define P26_PART [[gnu::always_inline]] inline
#define P26_ENTRY [[gnu::flatten, gnu::noinline]]
#endif
