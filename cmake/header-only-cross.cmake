# CLI11 and nlohmann-json for a cross build: both are header-only, and Debian's copies in
# /usr/include serve any compiler. The cross compiler must not search /usr/include itself
# (the host's C library is there), so a directory of this build's own links to exactly
# those two folders, and the targets an installed package gives, CLI11::CLI11 and
# nlohmann_json::nlohmann_json, take it as their include directory.
set(ZDR_HEADER_ONLY_ROOT /usr/include CACHE PATH "Where CLI/ and nlohmann/ are found")
set(zdr_header_only_dir ${CMAKE_BINARY_DIR}/header-only)
foreach(folder CLI nlohmann)
  if(NOT IS_DIRECTORY ${ZDR_HEADER_ONLY_ROOT}/${folder})
    message(FATAL_ERROR "No ${ZDR_HEADER_ONLY_ROOT}/${folder} (libcli11-dev, nlohmann-json3-dev)")
  endif()
  file(MAKE_DIRECTORY ${zdr_header_only_dir})
  file(CREATE_LINK ${ZDR_HEADER_ONLY_ROOT}/${folder} ${zdr_header_only_dir}/${folder} SYMBOLIC)
endforeach()

add_library(CLI11::CLI11 INTERFACE IMPORTED GLOBAL)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
# System headers: their warnings are not this project's to fix (-Werror is on).
set_target_properties(CLI11::CLI11 nlohmann_json::nlohmann_json PROPERTIES
  INTERFACE_SYSTEM_INCLUDE_DIRECTORIES ${zdr_header_only_dir}
  INTERFACE_INCLUDE_DIRECTORIES ${zdr_header_only_dir})
