// One entry as a Python object: the API's Entry, which the library's calls take back,
// with its name, extension and file name read in the library's code page.
#pragma once

#include <pybind11/pybind11.h>

#include <string>

#include "zdr/entry.h"

namespace zdr_python {

struct EntryObject {
  zdr::Entry entry;
  std::string name;      // Name, decoded
  std::string ext;       // Ext, decoded
  std::string filename;  // "NAME.EXT" (or "NAME"), decoded
};

EntryObject MakeEntry(const zdr::Entry& entry, int codepage);

void BindEntry(pybind11::module_& module);

}  // namespace zdr_python
