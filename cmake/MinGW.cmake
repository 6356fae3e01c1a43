# What the MinGW-w64 toolchain files share; each sets NTPCLOCK_MINGW_TRIPLET and the
# processor first. The program must run on a bare Windows, so everything links statically.
set(CMAKE_SYSTEM_NAME Windows)

# The win32 thread model: the posix model's runtime (winpthreads) imports functions that
# only Windows Vista has, while the program starts no thread. GCC 12 gives this model no
# std::thread, so the tests' loopback responder uses Windows' own threads.
set(CMAKE_C_COMPILER ${NTPCLOCK_MINGW_TRIPLET}-gcc-win32)
set(CMAKE_CXX_COMPILER ${NTPCLOCK_MINGW_TRIPLET}-g++-win32)
set(CMAKE_RC_COMPILER ${NTPCLOCK_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${NTPCLOCK_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Without -static the exe needs libgcc, libstdc++ and libwinpthread DLLs, and Wine ends
# it silently (exit code 53) when they are missing. Unused code goes, section by section.
set(CMAKE_C_FLAGS_INIT "-ffunction-sections -fdata-sections")
set(CMAKE_CXX_FLAGS_INIT "-ffunction-sections -fdata-sections")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -Wl,--gc-sections")
set(CMAKE_EXE_LINKER_FLAGS_MINSIZEREL_INIT "-s")

# Test programs run under Wine. Listing their tests at build time would start Wine for
# every test program during the build; listing them just before the tests run needs the
# Wine prefix only then.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run.sh)
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
