// A failed libzdr call as the Python exception a script catches: zdr.Error (an OSError)
// or the built-in subclass its kind stands for, raised from C++ with the GIL held.
#pragma once

#include <pybind11/pybind11.h>

#include <string>
#include <utility>

#include "zdr/error.h"
#include "zdr/result.h"

namespace zdr_python {

// Sets the Python exception for `error` and throws pybind11's error_already_set, which
// carries it back to the caller.
[[noreturn]] void Raise(const zdr::Error& error);

// The value of a Result, or its Error raised.
template <class T>
T Take(zdr::Result<T>&& result) {
  if (!result) Raise(result.error());
  return std::move(result).value();
}

inline void Check(const zdr::Status& status) {
  if (!status) Raise(status.error());
}

// Bytes of a host path (or text holding one) as Python's str for it: os.fsdecode's
// reading, so that no name of the file system fails to convert.
pybind11::object HostText(const std::string& bytes);

// The name a kind goes by in Python: "not_found", "timed_out", ...
const char* KindName(zdr::ErrorKind kind);

}  // namespace zdr_python
