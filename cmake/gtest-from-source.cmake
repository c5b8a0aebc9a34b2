# GoogleTest for a cross build: Debian's googletest package ships its sources, which are
# built here with the cross compiler (the host's libgtest is for the host). The targets
# are the ones an installed GoogleTest gives, GTest::gtest and GTest::gtest_main, and a
# later find_package(GTest) finds these instead of searching the cross sysroot.
set(ZDR_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources to build")
if(NOT EXISTS ${ZDR_GTEST_SOURCE_DIR}/CMakeLists.txt)
  message(FATAL_ERROR "No GoogleTest sources in ${ZDR_GTEST_SOURCE_DIR} "
                      "(apt-get install googletest)")
endif()

set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)

# GoogleTest is built with its own warning flags, not with this project's (-Werror
# among them): its code is not ours to fix.
get_directory_property(zdr_saved_compile_options COMPILE_OPTIONS)
set_directory_properties(PROPERTIES COMPILE_OPTIONS "")
add_subdirectory(${ZDR_GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
set_directory_properties(PROPERTIES COMPILE_OPTIONS "${zdr_saved_compile_options}")

# find_package(GTest) looks for a package configuration first; this one says that the
# targets are here already.
set(zdr_gtest_config_dir ${CMAKE_BINARY_DIR}/gtest-from-source)
file(WRITE ${zdr_gtest_config_dir}/GTestConfig.cmake
     "# GTest::gtest and GTest::gtest_main are built from ${ZDR_GTEST_SOURCE_DIR}.\n")
get_target_property(zdr_gtest_version gtest VERSION)
file(WRITE ${zdr_gtest_config_dir}/GTestConfigVersion.cmake
     "set(PACKAGE_VERSION ${zdr_gtest_version})\nset(PACKAGE_VERSION_COMPATIBLE TRUE)\n")
set(GTest_DIR ${zdr_gtest_config_dir} CACHE PATH "GoogleTest built from source" FORCE)
