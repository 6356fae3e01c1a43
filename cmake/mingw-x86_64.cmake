# The same sources as a 64-bit Windows program, for machines that cannot run 32-bit code
# (no IA-32 emulation in the kernel, so no 32-bit Wine): the Windows tests run on it there.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(NTPCLOCK_MINGW_TRIPLET x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/MinGW.cmake)
