// zdr._zdr.scan, the search for libraries inside any file.
#pragma once

#include <pybind11/pybind11.h>

namespace zdr_python {

void BindScan(pybind11::module_& module);

}  // namespace zdr_python
