# CPack's Debian packages when the Python module is built: the tool's files (the
# component Unspecified) as the package zdrtool, as without the module, and the module
# (the component python) as python3-zdr, for the Python version it was built for.
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};ALL;/")
set(CPACK_COMPONENTS_ALL Unspecified python)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_UNSPECIFIED_PACKAGE_NAME zdrtool)
set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME python3-zdr)
set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
set(CPACK_DEBIAN_PYTHON_DESCRIPTION
    "Python module for zdrtool's libraries, shaped like zipfile\n\
zdr reads, extracts and edits the libraries zdrtool makes from Python scripts: entries\n\
as objects, read, a file object per entry, extractall under path-safe names.")
math(EXPR zdr_python_next_minor "${Python3_VERSION_MINOR} + 1")
set(zdr_python_depends
    "python3 (>= ${Python3_VERSION_MAJOR}.${Python3_VERSION_MINOR}), python3 (<< ${Python3_VERSION_MAJOR}.${zdr_python_next_minor})")
find_program(ZDR_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(ZDR_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PYTHON_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS "${zdr_python_depends}")
else()
  set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS "${zdr_python_depends}, libc6")
endif()
