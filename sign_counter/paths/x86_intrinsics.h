#pragma once

// The intrinsics of the x86 paths: the compiler's own, or, in the tests'
// emulated build of the counting (P26_EMULATED_PATHS, see
// counting/platform.h), SIMDe's, which give each intrinsic in portable code
// under its own name, so that a path's header compiles unchanged for a
// processor that lacks its instructions.

#if defined(P26_EMULATED_PATHS)
#define SIMDE_ENABLE_NATIVE_ALIASES
#include <simde/x86/avx512.h>
#else
#include <immintrin.h>
#endif
