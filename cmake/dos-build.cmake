# The rest of the MS-DOS build, after the targets it shares with the others: the linked
# image becomes build-dos/ZDRTOOL.EXE with its segment sizes reported, README.TXT is the
# README with DOS line ends, LICENSE.TXT the license with them, and `cpack -G ZIP` packs
# the three into zdrtool-VERSION-dos.zip. There is no test suite of GoogleTest here: the
# DOS build's cases run under DOSBox.
set_target_properties(zdrtool PROPERTIES OUTPUT_NAME zdrtool.elf SUFFIX "")
set_property(TARGET zdrtool APPEND PROPERTY LINK_DEPENDS ${ZDR_DOS_LINKER_SCRIPT})
find_program(ZDR_OBJCOPY objcopy REQUIRED)
find_program(ZDR_NM nm REQUIRED)
set(ZDR_DOS_EXE ${CMAKE_BINARY_DIR}/ZDRTOOL.EXE)
add_custom_command(TARGET zdrtool POST_BUILD
  COMMAND ${CMAKE_COMMAND} -DELF=$<TARGET_FILE:zdrtool> -DEXE=${ZDR_DOS_EXE}
          -DNM=${ZDR_NM} -DOBJCOPY=${ZDR_OBJCOPY} -P ${PROJECT_SOURCE_DIR}/cmake/dos-image.cmake
  BYPRODUCTS ${ZDR_DOS_EXE}
  VERBATIM)

set(ZDR_DOS_README ${CMAKE_BINARY_DIR}/README.TXT)
add_custom_command(OUTPUT ${ZDR_DOS_README}
  COMMAND ${CMAKE_COMMAND} -DFROM=${PROJECT_SOURCE_DIR}/README.md -DTO=${ZDR_DOS_README}
          -P ${PROJECT_SOURCE_DIR}/cmake/crlf-copy.cmake
  DEPENDS ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/cmake/crlf-copy.cmake
  VERBATIM)
add_custom_target(dos_readme ALL DEPENDS ${ZDR_DOS_README})

set(ZDR_DOS_LICENSE ${CMAKE_BINARY_DIR}/LICENSE.TXT)
add_custom_command(OUTPUT ${ZDR_DOS_LICENSE}
  COMMAND ${CMAKE_COMMAND} -DFROM=${PROJECT_SOURCE_DIR}/LICENSE -DTO=${ZDR_DOS_LICENSE}
          -P ${PROJECT_SOURCE_DIR}/cmake/crlf-copy.cmake
  DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/cmake/crlf-copy.cmake
  VERBATIM)
add_custom_target(dos_license ALL DEPENDS ${ZDR_DOS_LICENSE})

install(PROGRAMS ${ZDR_DOS_EXE} DESTINATION .)
install(FILES ${ZDR_DOS_README} ${ZDR_DOS_LICENSE} DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME zdrtool)
set(CPACK_PACKAGE_VENDOR "the zdrtool authors")
set(CPACK_PACKAGE_FILE_NAME zdrtool-${PROJECT_VERSION}-dos)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
include(CPack)
