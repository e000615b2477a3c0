# 32-bit x86 Linux programs with Debian's multilib compiler (package
# g++-multilib): the code that the 32-bit Windows programs run, built and
# run natively here, where valgrind and perf see it as Wine does not let
# them.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(CMAKE_C_COMPILER gcc)
set(CMAKE_CXX_COMPILER g++)

# SSE2, as the Windows programs assume (cmake/mingw-i686.cmake), and SSE
# rather than x87 for floating point, which neither program does; -m32 goes
# to the linker too, through these flags. The code is not position
# independent, as the Windows programs' is not: 32-bit x86 would otherwise
# keep the address of the program's constants in one of its few registers.
set(CMAKE_C_FLAGS_INIT "-m32 -msse2 -mfpmath=sse -fno-pie")
set(CMAKE_CXX_FLAGS_INIT "-m32 -msse2 -mfpmath=sse -fno-pie")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-no-pie")
