// -p as a position: parsed as the other subcommands parse it, or found by the scan.
#include "fuse/index_position.h"

#include <vector>

#include "fuse/messages.h"
#include "zdr/index_pos.h"
#include "zdr/scan.h"

namespace zdr_mount {

std::optional<std::int64_t> IndexPosition(const std::string& library, const std::string& at) {
  if (at != "auto") return zdr::parse_index_pos(at);  // checked when the line was read
  const zdr::Result<zdr::ScanReport> found = zdr::scan(library);
  if (!found) {
    zdr::Error error = found.error();
    error.path = library;
    Say(error.message());
    return std::nullopt;
  }
  std::vector<std::int64_t> high;
  for (const zdr::Candidate& candidate : found->candidates)
    if (candidate.confidence == zdr::Confidence::high) high.push_back(candidate.position);
  if (high.size() == 1) return high.front();
  // A guess could show the wrong bytes: `zdr scan` names the candidates.
  Say(library + (high.empty()
                     ? ": no sound library found; give -p POS"
                     : ": " + std::to_string(high.size()) +
                           " libraries found; name one with -p POS (zdr scan lists them)"));
  return std::nullopt;
}

}  // namespace zdr_mount
