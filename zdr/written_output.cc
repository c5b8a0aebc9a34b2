// Writing an output file through the API's extract, which makes a file new, never
// through a link, flushed with its directory; with --overwrite it replaces what is at
// the name in one step.
#include "zdr/written_output.h"

#include "zdr/diagnostics.h"

namespace zdr_cli {

std::string WriteOutput(const zdr::Library& library, const zdr::Entry& entry,
                        const std::filesystem::path& to, bool overwrite) {
  zdr::ExtractOptions options;
  options.replace = overwrite;
  const zdr::Status made = library.extract(entry, to, options);
  if (made) return {};
  if (made.error().kind == zdr::ErrorKind::exists)
    // The name as the verbose listing shows it: / between DIR and the name on every host.
    return to.generic_string() + ": something is there already (--overwrite replaces it)";
  return Describe(made.error());
}

}  // namespace zdr_cli
