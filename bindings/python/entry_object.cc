// zdr.Entry: read-only fields, compared by what the library stores, so an Entry from
// before an edit equals the new one only when its row is unchanged.
#include "entry_object.h"

#include <span>

#include "zdr/codepage.h"

namespace zdr_python {
namespace py = pybind11;
namespace {

// The code page was checked when the library was opened, so decode() has a result.
std::string Decoded(const std::vector<std::byte>& bytes, int codepage) {
  return zdr::decode(std::span<const std::byte>(bytes), codepage).value_or(std::string());
}

py::bytes Bytes(const std::vector<std::byte>& bytes) {
  // Python gets its own copy of the bytes, so the result does not depend on the vector's lifetime.
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

std::string Repr(const EntryObject& entry) {
  // Python's repr quotes the file name and escapes control characters in it, so a strange name
  // cannot break up the text.
  return "<zdr.Entry #" + std::to_string(entry.entry.slot) + " " +
         py::repr(py::str(entry.filename)).cast<std::string>() +
         " size=" + std::to_string(entry.entry.size) +
         " position=" + std::to_string(entry.entry.position) + ">";
}
}  // namespace

EntryObject MakeEntry(const zdr::Entry& entry, int codepage) {
  // The file name starts empty because it is built from the two decoded parts, which exist only
  // once the object does.
  EntryObject made{entry, Decoded(entry.raw_name, codepage), Decoded(entry.raw_ext, codepage), {}};
  // README with TXT gives README.TXT; an empty extension gives README, with no dot at the end.
  made.filename = made.ext.empty() ? made.name : made.name + "." + made.ext;
  return made;
}

void BindEntry(py::module_& module) {
  // No constructor is bound, so a script gets entries from calls that return them and cannot build
  // one itself.
  py::class_<EntryObject>(module, "Entry")
      .def_property_readonly("slot", [](const EntryObject& e) { return e.entry.slot; })
      .def_readonly("name", &EntryObject::name)
      .def_readonly("ext", &EntryObject::ext)
      .def_readonly("filename", &EntryObject::filename)
      .def_property_readonly("offset", [](const EntryObject& e) { return e.entry.offset; })
      .def_property_readonly("size", [](const EntryObject& e) { return e.entry.size; })
      .def_property_readonly("position", [](const EntryObject& e) { return e.entry.position; })
      .def_property_readonly("raw_name",
                             [](const EntryObject& e) { return Bytes(e.entry.raw_name); })
      .def_property_readonly("raw_ext", [](const EntryObject& e) { return Bytes(e.entry.raw_ext); })
      .def(
          "__eq__", [](const EntryObject& a, const EntryObject& b) { return a.entry == b.entry; },
          py::is_operator())
      .def("__hash__",
           [](const EntryObject& e) {
             // Python needs equal entries to hash alike, so a field belongs in this tuple only if
             // the == of zdr::Entry compares it too. The decoded texts stay out because __eq__
             // ignores them.
             return py::hash(py::make_tuple(e.entry.slot, Bytes(e.entry.raw_name),
                                            Bytes(e.entry.raw_ext), e.entry.offset, e.entry.size,
                                            e.entry.position));
           })
      .def("__repr__", &Repr);
}

}  // namespace zdr_python
