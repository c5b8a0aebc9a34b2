# zdr_names: code page conversion and path-safe output names, the pure parts of libzdr
# (include/zdr/codepage.h, include/zdr/safe_name.h) that the zdr command, the Python
# module and the mount share. A static library of its own, on every host but MS-DOS, so
# that it builds and is tested before the rest of libzdr; the libzdr target links it or
# takes ZDR_NAMES_SOURCES into itself.
set(ZDR_NAMES_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/case_fold.cc
  ${CMAKE_CURRENT_LIST_DIR}/codepage.cc
  ${CMAKE_CURRENT_LIST_DIR}/safe_name.cc
  ${CMAKE_CURRENT_LIST_DIR}/utf8.cc
)
# The host's conversion: the Windows API on Windows, glibc's iconv elsewhere.
if(WIN32)
  list(APPEND ZDR_NAMES_SOURCES ${CMAKE_CURRENT_LIST_DIR}/codepage_windows.cc)
else()
  list(APPEND ZDR_NAMES_SOURCES ${CMAKE_CURRENT_LIST_DIR}/codepage_iconv.cc)
endif()
add_library(zdr_names STATIC ${ZDR_NAMES_SOURCES})
target_compile_features(zdr_names PUBLIC cxx_std_20)
target_include_directories(zdr_names
  PUBLIC $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include>
  PRIVATE ${PROJECT_SOURCE_DIR})
