// zdr._zdr.Library's edits: add (bytes or a file), replace, remove, rename and compact,
// each without the GIL; a name is stored in the library's code page, never a best fit.
#include <optional>
#include <utility>

#include "held_buffer.h"
#include "library_object.h"
#include "python_error.h"

namespace zdr_python {
namespace py = pybind11;
namespace {

// Each edit runs in three stages. Names, paths and buffers are first turned into plain C++ values
// while the GIL is held; Unlocked then runs the library call without it; last, with the GIL held
// again, Made or Check turns the result into a new Entry or a Python exception.
EntryObject Made(const LibraryObject& self, zdr::Result<zdr::Entry>&& made) {
  return MakeEntry(Take(std::move(made)), self.Codepage());
}

EntryObject AddBytes(const LibraryObject& self, const std::string& name, const py::handle& data) {
  const std::string stored = self.Stored(name, "add");
  // Declared outside the unlocked call, so the buffer is both taken and released with the GIL
  // held, as the buffer protocol requires.
  HeldBuffer bytes(data, false);
  return Made(self, self.Unlocked([&](zdr::Library& library) {
    return library.add_bytes(stored, bytes.Bytes());
  }));
}

EntryObject AddFile(const LibraryObject& self, const py::bytes& file,
                    const std::optional<std::string>& name) {
  // Stays empty when the script gives no name, which selects the add_file overload that takes the
  // path alone.
  std::optional<std::string> stored;
  if (name) stored = self.Stored(*name, "add");
  // Copies the path out of the Python object now, since the unlocked call must not touch one.
  const std::filesystem::path from = std::string(file);
  return Made(self, self.Unlocked([&](zdr::Library& library) {
    return stored ? library.add_file(from, *stored) : library.add_file(from);
  }));
}

// The entry passed in is left as it was; the caller must go on with the returned one.
EntryObject Replace(const LibraryObject& self, const EntryObject& entry, const py::handle& data) {
  HeldBuffer bytes(data, false);
  return Made(self, self.Unlocked([&](zdr::Library& library) {
    return library.replace(entry.entry, bytes.Bytes());
  }));
}

void Remove(const LibraryObject& self, const EntryObject& entry) {
  Check(self.Unlocked([&](zdr::Library& library) { return library.remove(entry.entry); }));
}

EntryObject Rename(const LibraryObject& self, const EntryObject& entry, const std::string& name) {
  const std::string stored = self.Stored(name, "rename");
  return Made(self, self.Unlocked([&](zdr::Library& library) {
    return library.rename(entry.entry, stored);
  }));
}

void Compact(const LibraryObject& self) {
  Check(self.Unlocked([](zdr::Library& library) { return library.compact(); }));
}
}  // namespace

void BindEditing(py::class_<LibraryObject>& library) {
  library.def("add_bytes", &AddBytes)
      .def("add_file", &AddFile)
      .def("replace", &Replace)
      .def("remove", &Remove)
      .def("rename", &Rename)
      .def("compact", &Compact);
}

}  // namespace zdr_python
