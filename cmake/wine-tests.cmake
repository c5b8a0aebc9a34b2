# Tests of the cross build, run under Wine through CMAKE_CROSSCOMPILING_EMULATOR, all in
# one prefix (ZDR_WINE_PREFIX, from cmake/mingw-w64.cmake) with one server for the whole
# test run: a setup test starts it and a cleanup test stops it, whatever the tests did
# (and should the run be cut off, the server ends by itself a while after its last
# program).
include(GoogleTest)

set(ZDR_WINE_TOOLS ${PROJECT_SOURCE_DIR}/tools)
add_test(NAME WineServerStart COMMAND ${ZDR_WINE_TOOLS}/wine-server start ${ZDR_WINE_PREFIX})
add_test(NAME WineServerStop COMMAND ${ZDR_WINE_TOOLS}/wine-server stop ${ZDR_WINE_PREFIX})
set_tests_properties(WineServerStart PROPERTIES FIXTURES_SETUP WineServer)
set_tests_properties(WineServerStop PROPERTIES FIXTURES_CLEANUP WineServer)

# When the test list of a GoogleTest program is read: PRE_TEST at the start of ctest
# (once per build of the program), so that building needs no Wine; POST_BUILD reads it
# right after linking, under Wine, and costs about as much.
set(ZDR_WINE_DISCOVERY PRE_TEST CACHE STRING "gtest_discover_tests DISCOVERY_MODE under Wine")
set(ZDR_WINE_TEST_TIMEOUT 120 CACHE STRING "seconds one test may take under Wine")

# Every test of a GoogleTest program (or those TEST_FILTER selects), each run on its own
# under Wine.
function(zdr_add_wine_tests target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "TEST_FILTER" "")
  set(filter)
  if(arg_TEST_FILTER)
    set(filter TEST_FILTER ${arg_TEST_FILTER})
  endif()
  gtest_discover_tests(${target}
    ${filter}
    DISCOVERY_MODE ${ZDR_WINE_DISCOVERY}
    DISCOVERY_TIMEOUT 120
    NO_PRETTY_VALUES
    PROPERTIES FIXTURES_REQUIRED WineServer TIMEOUT ${ZDR_WINE_TEST_TIMEOUT})
endfunction()

# One test that runs a program under Wine at a terminal: script(1) gives it a pty, and
# Wine turns that into a Windows console.
find_program(ZDR_SCRIPT script REQUIRED)
function(zdr_add_wine_console_test name target)
  set(command "'${ZDR_WINE_TOOLS}/wine-run' '${ZDR_WINE_PREFIX}' '$<TARGET_FILE:${target}>'")
  foreach(arg IN LISTS ARGN)
    string(APPEND command " '${arg}'")
  endforeach()
  add_test(NAME ${name} COMMAND ${ZDR_SCRIPT} -qefc "${command}" /dev/null)
  set_tests_properties(${name} PROPERTIES
    FIXTURES_REQUIRED WineServer TIMEOUT ${ZDR_WINE_TEST_TIMEOUT})
endfunction()
