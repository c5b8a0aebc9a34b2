// zdr._zdr.Library's reads: whole entries, pieces of one at a position (for the file
// object zdr.Library.open gives), an entry written out to a file, the structural check
// and a fresh look at the index. Each runs without the GIL, so several threads read one
// library at once.
#include <optional>
#include <utility>

#include "held_buffer.h"
#include "library_object.h"
#include "python_error.h"
#include "zdr/codepage.h"
#include "zdr/safe_name.h"

namespace zdr_python {
namespace py = pybind11;
namespace {

// The entry's bytes read straight into a new bytes object: one buffer, no copy. Its
// last byte is read first, so a damaged Size never asks for memory the file does not
// back; a negative one gives read()'s own error.
py::bytes Read(const LibraryObject& self, const EntryObject& entry) {
  const zdr::Entry& row = entry.entry;
  if (row.size <= 0) {
    const std::vector<std::byte> none =
        Take(self.Unlocked([&](const zdr::Library& library) { return library.read(row); }));
    return {reinterpret_cast<const char*>(none.data()), none.size()};
  }
  std::byte last{};
  Take(self.Unlocked([&](const zdr::Library& library) {
    return library.read_at(row, row.size - 1, std::span<std::byte>(&last, 1));
  }));
  PyObject* made = PyBytes_FromStringAndSize(nullptr, row.size);
  if (made == nullptr) throw py::error_already_set();
  auto bytes = py::reinterpret_steal<py::bytes>(made);
  const std::span<std::byte> into(reinterpret_cast<std::byte*>(PyBytes_AS_STRING(made)),
                                  static_cast<std::size_t>(row.size));
  Take(self.Unlocked([&](const zdr::Library& library) { return library.read_at(row, 0, into); }));
  return bytes;
}

std::size_t ReadInto(const LibraryObject& self, const EntryObject& entry, std::int64_t from,
                     const py::handle& buffer) {
  HeldBuffer into(buffer, true);
  return Take(self.Unlocked([&](const zdr::Library& library) {
    return library.read_at(entry.entry, from, into.Bytes());
  }));
}

void Extract(const LibraryObject& self, const EntryObject& entry, const py::bytes& to,
             bool overwrite) {
  const std::filesystem::path output = std::string(to);
  // Overwriting replaces what is at the name in one step, as zdr extract --overwrite
  // does: the old file stays whole until the new one is there, and a link is replaced,
  // never followed.
  zdr::ExtractOptions options;
  options.replace = overwrite;
  Check(self.Unlocked(
      [&](const zdr::Library& library) { return library.extract(entry.entry, output, options); }));
}

py::list Findings(const LibraryObject& self) {
  const std::vector<zdr::Finding> findings =
      Take(self.Unlocked([](const zdr::Library& library) { return library.check(); }));
  py::list found;
  for (const zdr::Finding& finding : findings)
    found.append(py::make_tuple(zdr::to_string(finding.kind), finding.slot, finding.message));
  return found;
}

void Refresh(LibraryObject& self) {
  Check(self.Unlocked([](zdr::Library& library) { return library.refresh(); }));
}

// The entry by `name`: no_such_entry, or ambiguous with the slots named.
EntryObject Find(const LibraryObject& self, const std::string& name) {
  const std::string stored = self.Stored(name, "find");
  zdr::Result<zdr::Entry> found = self.Held()->find(stored);
  if (found) return MakeEntry(*found, self.Codepage());
  zdr::Error error = found.error();
  if (error.path.empty()) error.path = self.Held()->path();  // the library it was sought in
  Raise(error);
}

py::list FindAll(const LibraryObject& self, const std::string& name) {
  py::list found;
  const zdr::Encoded stored = zdr::encode(name, self.Codepage());
  if (!stored) return found;  // a character the code page lacks: no entry has it
  for (const zdr::Entry& entry : self.Held()->find_all(stored.bytes))
    found.append(MakeEntry(entry, self.Codepage()));
  return found;
}

// Every entry with its output name, as `zdr extract` names them: worked out over all the
// entries of one snapshot, so that an entry's name does not depend on which are written.
py::list OutputNames(const LibraryObject& self) {
  const std::vector<zdr::Entry> entries = self.Held()->entries();
  const std::vector<std::string> names = zdr::safe_names(entries, self.Codepage());
  py::list named;
  for (std::size_t i = 0; i < entries.size(); ++i)
    named.append(py::make_tuple(MakeEntry(entries[i], self.Codepage()), names[i]));
  return named;
}
}  // namespace

void BindReading(py::class_<LibraryObject>& library) {
  library.def("read", &Read)
      .def("read_into", &ReadInto)
      .def("extract", &Extract)
      .def("check", &Findings)
      .def("refresh", &Refresh)
      .def("find", &Find)
      .def("find_all", &FindAll)
      .def("output_names", &OutputNames);
}

}  // namespace zdr_python
