// Writing a scan candidate as a line of text.
#include "zdr/candidate_line.h"

#include <cstdio>

#include "zdr/text_fields.h"

namespace zdr_cli {

std::string CandidateLine(const zdr::Candidate& candidate, int codepage) {
  char numbers[96];
  std::snprintf(numbers, sizeof numbers, "%lld 0x%llx %s %u ",
                static_cast<long long>(candidate.position),
                static_cast<unsigned long long>(candidate.position),
                zdr::to_string(candidate.confidence), unsigned{candidate.file_count});
  return numbers + Printable(Decoded(candidate.title, codepage));
}

}  // namespace zdr_cli
