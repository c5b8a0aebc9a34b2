// zdr._zdr, the native half of the Python module zdr: libzdr's calls, each run without
// the GIL; the package's Python half (zdr/__init__.py) shapes them for scripts.
#include <pybind11/pybind11.h>

#include "entry_object.h"
#include "library_object.h"
#include "scan_binding.h"
#include "zdr/version.h"

PYBIND11_MODULE(_zdr, module) {
  module.doc() = "libzdr's calls for the zdr package; use zdr, not this module";
  module.attr("version") = zdr::version;
  zdr_python::BindEntry(module);
  zdr_python::BindLibrary(module);
  zdr_python::BindScan(module);
}
