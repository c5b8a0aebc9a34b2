// Taking a script's bytes through the buffer protocol, C-contiguous.
#include "held_buffer.h"

namespace zdr_python {

HeldBuffer::HeldBuffer(const pybind11::handle& object, bool writable) {
  const int flags = PyBUF_C_CONTIGUOUS | (writable ? PyBUF_WRITABLE : 0);
  if (PyObject_GetBuffer(object.ptr(), &view_, flags) != 0) throw pybind11::error_already_set();
}

}  // namespace zdr_python
