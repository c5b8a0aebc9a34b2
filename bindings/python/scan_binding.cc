// zdr._zdr.scan: the candidates for a master index anywhere in a file, found without
// the GIL.
#include "scan_binding.h"

#include <optional>

#include "python_error.h"
#include "zdr/codepage.h"
#include "zdr/scan.h"

namespace zdr_python {
namespace py = pybind11;
namespace {

// Runs zdr::scan on a file and gives Python a list with one tuple for each candidate. Scan copies
// its arguments into C++ values, searches with the GIL released, and holds it again by the time
// Take may raise or Candidate builds tuples.
py::tuple Candidate(const zdr::Candidate& found, int codepage) {
  py::list reasons;
  for (const std::string& reason : found.reasons) reasons.append(reason);
  return py::make_tuple(found.position, zdr::to_string(found.confidence), found.file_count,
                        zdr::decode(found.title, codepage).value_or(std::string()),
                        py::bytes(found.title), found.next_free, reasons);
}

py::list Scan(const py::bytes& path, bool all, int codepage) {
  if (!zdr::codepage_known(codepage))
    throw py::value_error("code page " + std::to_string(codepage) + " is not known here");
  const std::filesystem::path at = std::string(path);
  zdr::ScanOptions options;
  options.all = all;
  std::optional<zdr::Result<zdr::ScanReport>> report;
  {
    // No Python object may be touched until this block ends; the result waits in the optional
    // outside it.
    py::gil_scoped_release unlocked;
    report.emplace(zdr::scan(at, options));
  }
  py::list candidates;
  // Take returns the report by value, and the loop's binding to its member keeps the whole report
  // alive.
  for (const zdr::Candidate& found : Take(std::move(*report)).candidates)
    candidates.append(Candidate(found, codepage));
  return candidates;
}
}  // namespace

void BindScan(py::module_& module) {
  module.def("scan", &Scan, py::arg("path"), py::arg("all"), py::arg("codepage"));
}

}  // namespace zdr_python
