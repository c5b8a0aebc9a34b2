// Writing a scan candidate as a line of text.
#include "zdr/candidate_line.h"

#include <cstdint>

#include "zdr/text_fields.h"

namespace zdr_cli {
namespace {

// Lower-case hex digits of the position, as a scan's reader compares it with a hex dump.
std::string HexOf(std::int64_t position) {
  static constexpr char DIGITS[] = "0123456789abcdef";
  auto value = static_cast<std::uint64_t>(position);
  std::string hex;
  do {
    hex.insert(hex.begin(), DIGITS[value & 0xF]);
    value >>= 4;
  } while (value != 0);
  return hex;
}
}  // namespace

std::string CandidateLine(const zdr::Candidate& candidate, int codepage) {
  return std::to_string(candidate.position) + " 0x" + HexOf(candidate.position) + " " +
         zdr::to_string(candidate.confidence) + " " + std::to_string(candidate.file_count) + " " +
         Printable(Decoded(candidate.title, codepage));
}

}  // namespace zdr_cli
