// The open library behind a zdr.Library: the API's Library, shared by the calls under
// way, so that close() from one thread never pulls it from under a read in another;
// the last call to finish lets it go.
#pragma once

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <memory>
#include <string>

#include "entry_object.h"
#include "zdr/library.h"

namespace zdr_python {

class LibraryObject {
 public:
  LibraryObject(zdr::Library library, int codepage)
      : library_(std::make_shared<zdr::Library>(std::move(library))), codepage_(codepage) {}

  // The library, or ValueError when it has been closed.
  std::shared_ptr<zdr::Library> Held() const;
  void Close() { library_.reset(); }
  bool Closed() const { return library_ == nullptr; }
  int Codepage() const { return codepage_; }

  // Runs `call` on the library with the GIL released, and hands back what it returned;
  // ValueError when the library has been closed.
  template <class Call>
  auto Unlocked(Call&& call) const {
    const std::shared_ptr<zdr::Library> library = Held();
    pybind11::gil_scoped_release unlocked;
    return call(*library);
  }

  // A name a script gives, as the library stores it; an Error (bad_name, for the
  // operation named) when the code page has no bytes for it.
  std::string Stored(const std::string& name, const char* operation) const;
  // The entries of the library's snapshot now.
  pybind11::list Entries() const;

 private:
  std::shared_ptr<zdr::Library> library_;
  int codepage_;
};

// zdr._zdr.Library's reading calls, and its edits.
void BindReading(pybind11::class_<LibraryObject>& library);
void BindEditing(pybind11::class_<LibraryObject>& library);
// zdr._zdr.open_library and zdr._zdr.Library itself.
void BindLibrary(pybind11::module_& module);

}  // namespace zdr_python
