// Bytes a script hands over (bytes, bytearray, memoryview, anything with the buffer
// protocol), held contiguous for a call that runs without the GIL: the exporter cannot
// resize or free them while they are held.
#pragma once

#include <pybind11/pybind11.h>

#include <cstddef>
#include <span>

namespace zdr_python {

class HeldBuffer {
 public:
  // `writable`: the call writes into the bytes (readinto); TypeError when they are not
  // contiguous, or not writable when asked.
  HeldBuffer(const pybind11::handle& object, bool writable);
  ~HeldBuffer() { PyBuffer_Release(&view_); }
  HeldBuffer(const HeldBuffer&) = delete;
  HeldBuffer& operator=(const HeldBuffer&) = delete;

  std::span<std::byte> Bytes() {
    return {static_cast<std::byte*>(view_.buf), static_cast<std::size_t>(view_.len)};
  }

 private:
  Py_buffer view_{};
};

}  // namespace zdr_python
