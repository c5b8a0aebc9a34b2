// Opening a library from Python, closing it, and what its snapshot says: the index's
// fields and its entries.
#include "library_object.h"

#include <chrono>
#include <optional>

#include "python_error.h"
#include "zdr/codepage.h"

namespace zdr_python {
namespace py = pybind11;
namespace {

// Turns a script's arguments into an open library, and the library's state into Python values.
// Open builds the options, opens with the GIL released and pairs the library with its code page.
// Later reads of the index go through Held, which refuses once the library is closed. That one
// code page serves both ways: Stored encodes names, while Title and Entries decode.
zdr::OpenOptions Options(std::int64_t pos, bool edit, std::optional<double> timeout) {
  zdr::OpenOptions options;
  options.index_pos = pos;
  options.mode = edit ? zdr::Mode::edit : zdr::Mode::read;
  options.create_if_missing = edit;
  // Without a timeout the default of OpenOptions stands. Seconds become whole milliseconds, cut
  // off rather than rounded: 0.25 gives 250, 0.0019 gives 1.
  if (timeout)
    options.lock_timeout = std::chrono::milliseconds(static_cast<std::int64_t>(*timeout * 1000.0));
  return options;
}

LibraryObject Open(const py::bytes& path, std::int64_t pos, bool edit, int codepage,
                   std::optional<double> timeout) {
  // Checked before opening, because an edit may create the file and a bad code page should not
  // leave one behind.
  if (!zdr::codepage_known(codepage))
    throw py::value_error("code page " + std::to_string(codepage) + " is not known here");
  const std::filesystem::path at = std::string(path);
  const zdr::OpenOptions options = Options(pos, edit, timeout);
  // The optional lets the result be made inside the unlocked block and outlive it; Take comes
  // after the block because raising a Python error needs the GIL.
  std::optional<zdr::Result<zdr::Library>> opened;
  {
    py::gil_scoped_release unlocked;
    opened.emplace(zdr::Library::open(at, options));
  }
  return LibraryObject(Take(std::move(*opened)), codepage);
}

py::object Title(const LibraryObject& library) {
  const std::string title = library.Held()->index().title;
  return py::str(zdr::decode(title, library.Codepage()).value_or(std::string()));
}
}  // namespace

std::shared_ptr<zdr::Library> LibraryObject::Held() const {
  if (!library_) throw py::value_error("I/O operation on a closed library");
  return library_;
}

std::string LibraryObject::Stored(const std::string& name, const char* operation) const {
  const zdr::Encoded stored = zdr::encode(name, codepage_);
  if (stored) return stored.bytes;
  // Held supplies the path, so on a closed library an unusable name raises ValueError instead of
  // bad_name.
  zdr::Error refused{zdr::ErrorKind::bad_name, 0, Held()->path(), operation, {}, {}};
  refused.detail = stored.error == zdr::EncodeError::invalid_utf8
                       ? "the name is not text"
                       : "the name " + name + " has a character code page " +
                             std::to_string(codepage_) + " lacks";
  Raise(refused);
}

py::list LibraryObject::Entries() const {
  py::list entries;
  for (const zdr::Entry& entry : Held()->entries()) entries.append(MakeEntry(entry, codepage_));
  return entries;
}

void BindLibrary(py::module_& module) {
  py::class_<LibraryObject> library(module, "Library");
  library.def("close", &LibraryObject::Close)
      .def_property_readonly("closed", &LibraryObject::Closed)
      .def_property_readonly("codepage", &LibraryObject::Codepage)
      .def("entries", &LibraryObject::Entries)
      .def("title", &Title)
      .def("raw_title",
           [](const LibraryObject& self) { return py::bytes(self.Held()->index().title); })
      .def("next_free", [](const LibraryObject& self) { return self.Held()->index().next_free; })
      .def("file_count", [](const LibraryObject& self) { return self.Held()->index().file_count; })
      .def("index_pos", [](const LibraryObject& self) { return self.Held()->index().index_pos; });
  BindReading(library);
  BindEditing(library);
  // No argument has a default, so a caller must pass all five, with None for no timeout.
  module.def("open_library", &Open, py::arg("path"), py::arg("pos"), py::arg("edit"),
             py::arg("codepage"), py::arg("timeout"));
}

}  // namespace zdr_python
