// Building the Python exception for a libzdr Error: the classes live in zdr._errors,
// which picks the one for the kind.
#include "python_error.h"

#include <string>

namespace zdr_python {
namespace py = pybind11;

// Turns a zdr::Error into a raised Python exception. Raise hands the kind's name, the DOS code,
// the texts and the path to from_native in zdr._errors, makes the object it gets back the current
// Python error and throws, so that pybind11 passes it on. HostText and Raise work on Python
// objects, so both need the GIL.
const char* KindName(zdr::ErrorKind kind) {
  switch (kind) {
    case zdr::ErrorKind::not_found:
      return "not_found";
    case zdr::ErrorKind::path_not_found:
      return "path_not_found";
    case zdr::ErrorKind::too_many_open:
      return "too_many_open";
    case zdr::ErrorKind::access_denied:
      return "access_denied";
    case zdr::ErrorKind::short_read:
      return "short_read";
    case zdr::ErrorKind::short_write:
      return "short_write";
    case zdr::ErrorKind::device:
      return "device";
    case zdr::ErrorKind::cancelled:
      return "cancelled";
    case zdr::ErrorKind::timed_out:
      return "timed_out";
    case zdr::ErrorKind::full:
      return "full";
    case zdr::ErrorKind::damaged:
      return "damaged";
    case zdr::ErrorKind::bad_name:
      return "bad_name";
    case zdr::ErrorKind::ambiguous:
      return "ambiguous";
    case zdr::ErrorKind::no_such_entry:
      return "no_such_entry";
    case zdr::ErrorKind::changed:
      return "changed";
    case zdr::ErrorKind::exists:
      return "exists";
    case zdr::ErrorKind::same_file:
      return "same_file";
    case zdr::ErrorKind::invalid_argument:
      return "invalid_argument";
    case zdr::ErrorKind::read_only:
      return "read_only";
    case zdr::ErrorKind::other:
      return "other";
  }
  // Reached only by a value outside the cases above. With no default label, a compiler that checks
  // switches can point out a kind that has no name here.
  return "other";
}

py::object HostText(const std::string& bytes) {
  PyObject* text =
      PyUnicode_DecodeFSDefaultAndSize(bytes.data(), static_cast<Py_ssize_t>(bytes.size()));
  // On null Python has already set its own error, which this exception picks up.
  if (text == nullptr) throw py::error_already_set();
  // The decoder returned a new reference, so it is taken over; borrowing it would leak the string.
  return py::reinterpret_steal<py::object>(text);
}

void Raise(const zdr::Error& error) {
  const py::object make = py::module_::import("zdr._errors").attr("from_native");
  const py::object path =
      error.path.empty() ? py::object(py::none()) : HostText(error.path.string());
  const py::object raised = make(KindName(error.kind), error.dos_code, HostText(error.message()),
                                 path, HostText(error.operation), HostText(error.detail));
  // The class is read from the instance, so whichever one from_native chose is what a script
  // catches.
  PyErr_SetObject(reinterpret_cast<PyObject*>(Py_TYPE(raised.ptr())), raised.ptr());
  throw py::error_already_set();
}

}  // namespace zdr_python
