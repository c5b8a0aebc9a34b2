// Writing an output file through the API's extract, which makes a file new, never
// through a link, flushed with its directory; replacing is a rename of such a file.
#include "zdr/written_output.h"

#include <unistd.h>

#include <system_error>

#include "zdr/diagnostics.h"

namespace zdr_cli {
namespace {
namespace fs = std::filesystem;

// A name in the output's directory that no output name can be: those never start with
// a dot, and the process id and a count keep two runs and two entries apart.
fs::path TemporaryBeside(const fs::path& to) {
  static unsigned made = 0;
  const std::string name =
      ".zdr-" + std::to_string(::getpid()) + "-" + std::to_string(++made) + ".tmp";
  return to.parent_path() / name;
}

std::string Replace(const zdr::Library& library, const zdr::Entry& entry, const fs::path& to) {
  const fs::path temporary = TemporaryBeside(to);
  if (const zdr::Status made = library.extract(entry, temporary); !made)
    return Describe(made.error());
  std::error_code failed;
  fs::rename(temporary, to, failed);  // replaces a file or a link at `to`, follows neither
  if (!failed) return {};
  const std::string why = to.generic_string() + ": rename: " + failed.message();
  fs::remove(temporary, failed);
  return why;
}
}  // namespace

std::string WriteOutput(const zdr::Library& library, const zdr::Entry& entry, const fs::path& to,
                        bool overwrite) {
  if (overwrite) return Replace(library, entry, to);
  const zdr::Status made = library.extract(entry, to);
  if (made) return {};
  if (made.error().kind == zdr::ErrorKind::exists)
    // The name as the verbose listing shows it: / between DIR and the name on every host.
    return to.generic_string() + ": something is there already (--overwrite replaces it)";
  return Describe(made.error());
}

}  // namespace zdr_cli
