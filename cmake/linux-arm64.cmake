# 64-bit ARM Linux programs (aarch64), cross-built with clang for Debian's
# arm64 cross libraries (packages libstdc++-12-dev-arm64-cross and
# libc6-dev-arm64-cross) and linked with lld; the programs and their tests
# run here under qemu-user. Debian's cross g++ cannot be installed beside
# g++-multilib, which the linux-x86 preset needs; clang needs no compiler of
# its own per target.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(target aarch64-linux-gnu)
set(CMAKE_C_COMPILER clang)
set(CMAKE_C_COMPILER_TARGET ${target})
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_CXX_COMPILER_TARGET ${target})

# The cross libraries: the C library and the C++ headers in
# /usr/aarch64-linux-gnu, GCC's start files and libstdc++ in gcc-cross, as
# clang finds them itself for the target; the linker is lld, since the
# system's ld is for x86-64 only.
set(CMAKE_FIND_ROOT_PATH /usr/${target} /usr/lib/gcc-cross/${target}/12)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fuse-ld=lld")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-fuse-ld=lld")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-fuse-ld=lld")

# The programs and the tests run under qemu-user, which takes the dynamic
# loader and the shared libraries from the cross libraries' folder.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L /usr/${target})
