# GoogleTest is built from Debian's source package so that the same sources serve the
# native, the sanitized and the cross-compiled Windows builds.
set(NTPCLOCK_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest source tree")
# On Windows GoogleTest needs std::mutex, which MinGW's win32 thread model (see
# MinGW.cmake) does not give GCC 12; its platform hook stands in for the one use. The hook
# must come before GoogleTest's own empty one, for GoogleTest and for every test.
if(WIN32)
  include_directories(BEFORE ${PROJECT_SOURCE_DIR}/tests/support/mingw-win32)
endif()
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
add_subdirectory(${NTPCLOCK_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
# GCC 12 warns falsely (-Wrestrict) inside GoogleTest at -O3; its warnings are not ours to fix.
# Like the test programs (tests/CMakeLists.txt), it is built for a short build.
foreach(target gtest gtest_main)
  target_compile_options(${target} PRIVATE -Wno-error -Og -g1)
endforeach()
include(GoogleTest)

set(NTPCLOCK_CHRONYD "" CACHE FILEPATH "chronyd binary for the tests against a real NTP server")

# Registers a GoogleTest program with CTest, each test on its own with readable names.
# Every name starts with the program's suite, its name without "_tests" and with "." for
# "_" (sntp_tests: "sntp.", timetext_qt_tests: "timetext.qt."), so that `ctest -R sntp`
# selects one library's tests.
# PRIVATE_NETWORK: the program's PrivateNetwork.* tests need a network namespace of their
# own, so on POSIX systems it also runs once more through scripts/in-netns.sh for them
# (they skip themselves elsewhere).
# IPV6_NETWORK: the program's *IPv6Network* tests run once more in the IPv6 test network
# (scripts/ipv6-net.sh): on POSIX systems in a private network namespace of their own; a
# Windows program's under Wine, in the one that the Windows suite runs in.
# NTS_NETWORK SUITE...: on POSIX systems, the tests of each named suite (and of its tables)
# run once more in the NTS test network (scripts/nts-net.sh), each suite in a private
# network namespace of its own, so that ctest runs them side by side.
function(ntpclock_add_tests target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "PRIVATE_NETWORK;IPV6_NETWORK" "" "NTS_NETWORK")
  string(REGEX REPLACE "_tests$" "" suite ${target})
  string(REPLACE "_" "." suite ${suite})
  set(environment "NTPCLOCK_CHRONYD=${NTPCLOCK_CHRONYD}")
  # Listing a Windows program's tests starts Wine (under an emulator on some machines);
  # the default 5 s are too few for that on a loaded machine.
  gtest_discover_tests(${target} NO_PRETTY_VALUES TEST_PREFIX ${suite}. DISCOVERY_TIMEOUT 120
                       PROPERTIES ENVIRONMENT "${environment}")
  if(arg_PRIVATE_NETWORK AND NOT WIN32)
    add_test(NAME ${suite}.PrivateNetwork
             COMMAND ${PROJECT_SOURCE_DIR}/scripts/in-netns.sh $<TARGET_FILE:${target}> --gtest_filter=PrivateNetwork.*)
    set_tests_properties(${suite}.PrivateNetwork PROPERTIES ENVIRONMENT "${environment}")
  endif()
  if(arg_IPV6_NETWORK)
    set(filter --gtest_filter=*IPv6Network*)
    if(WIN32)
      add_test(NAME ${suite}.IPv6Network COMMAND ${PROJECT_SOURCE_DIR}/scripts/ipv6-net.sh
                                                 ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:${target}> ${filter})
    else()
      add_test(NAME ${suite}.IPv6Network COMMAND ${PROJECT_SOURCE_DIR}/scripts/in-netns.sh
                                                 ${PROJECT_SOURCE_DIR}/scripts/ipv6-net.sh $<TARGET_FILE:${target}> ${filter})
    endif()
    set_tests_properties(${suite}.IPv6Network PROPERTIES ENVIRONMENT "${environment}")
  endif()
  if(NOT WIN32)
    foreach(nts_suite IN LISTS arg_NTS_NETWORK)
      add_test(NAME ${suite}.${nts_suite}
               COMMAND ${PROJECT_SOURCE_DIR}/scripts/in-netns.sh ${PROJECT_SOURCE_DIR}/scripts/nts-net.sh
                       $<TARGET_FILE:${target}> --gtest_filter=*${nts_suite}*)
      set_tests_properties(${suite}.${nts_suite} PROPERTIES ENVIRONMENT "${environment}")
    endforeach()
  endif()
endfunction()
