# Whether to build the Python module zdr (bindings/python/), and the Python it is for.
#   ZDR_PYTHON=AUTO  (the default) builds it where Debian's Python headers (python3-dev)
#                    and pybind11 (python3-pybind11) are installed, and quietly leaves it
#                    out where they are not, in a cross build, and under the sanitizers
#                    (a module loaded into a Python without their runtime cannot run);
#   ZDR_PYTHON=ON    builds it or stops with what is missing;
#   ZDR_PYTHON=OFF   never builds it.
# The Python is Debian's, /usr/bin/python3, named so that another python3 first on PATH
# (one that does not see Debian's packages) is never taken; ZDR_PYTHON_EXECUTABLE names
# another. ZDR_PYTHON_MODULE tells the rest of the build whether the module is built.
set(ZDR_PYTHON AUTO CACHE STRING "Build the Python module zdr: AUTO, ON or OFF")
set_property(CACHE ZDR_PYTHON PROPERTY STRINGS AUTO ON OFF)
set(ZDR_PYTHON_EXECUTABLE /usr/bin/python3 CACHE FILEPATH "The Python the module zdr is for")
set(ZDR_PYTHON_MODULE OFF)

if(ZDR_PYTHON STREQUAL "OFF")
  return()
endif()
if(ZDR_PYTHON STREQUAL "AUTO" AND (CMAKE_CROSSCOMPILING OR ZDR_SANITIZE OR ZDR_FUZZ))
  return()
endif()
if(ZDR_PYTHON STREQUAL "ON")
  set(zdr_python_needed REQUIRED)
else()
  set(zdr_python_needed QUIET)
endif()

set(Python3_EXECUTABLE ${ZDR_PYTHON_EXECUTABLE})
find_package(Python3 COMPONENTS Interpreter Development.Module ${zdr_python_needed})
if(NOT Python3_FOUND)
  return()
endif()
# Debian's pybind11 puts its CMake package in /usr/lib/cmake/pybind11, and the Python
# package says where it lies for any other layout.
execute_process(COMMAND ${Python3_EXECUTABLE} -m pybind11 --cmakedir
                OUTPUT_VARIABLE zdr_pybind11_dir OUTPUT_STRIP_TRAILING_WHITESPACE
                ERROR_QUIET)
find_package(pybind11 CONFIG ${zdr_python_needed} HINTS ${zdr_pybind11_dir})
if(NOT pybind11_FOUND)
  return()
endif()
set(ZDR_PYTHON_MODULE ON)
message(STATUS "The Python module zdr: built for ${Python3_EXECUTABLE} ${Python3_VERSION}")
