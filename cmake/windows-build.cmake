# The Windows build (configured with cmake/mingw-w64.cmake, or the windows preset): for
# now the Windows host and its tests under Wine. The tool itself joins once the DOS
# services above the host seam stand on it.
add_subdirectory(platform/windows)

if(ZDR_TESTS)
  enable_testing()
  if(CMAKE_CROSSCOMPILING)
    include(${PROJECT_SOURCE_DIR}/cmake/gtest-from-source.cmake)
  endif()
  find_package(GTest REQUIRED)
  if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
    message(FATAL_ERROR "The Windows tests run under Wine: configure with "
                        "cmake/mingw-w64.cmake, which sets the emulator")
  endif()
  include(${PROJECT_SOURCE_DIR}/cmake/wine-tests.cmake)
  add_subdirectory(tests/windows)
endif()
