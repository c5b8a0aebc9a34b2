// Finding libraries inside any file: the byte positions where a plausible master index
// lies, so a library behind other data can be opened without knowing its IndexPos.
//
// Thread rules: scan() uses nothing shared; several may run at once.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "zdr/result.h"

namespace zdr {

enum class Confidence {
  low,     // length bytes in range, little else (reported only with ScanOptions::all)
  medium,  // a library cut short, or an empty one with the default title
  high,    // a sound library
};

// "low", "medium", "high".
const char* to_string(Confidence confidence);

struct Candidate {
  std::int64_t position = 0;  // the file byte where the index begins: its IndexPos
  Confidence confidence = Confidence::low;
  std::uint16_t file_count = 0;
  std::int32_t next_free = 0;
  std::string title;                 // the stored bytes in use
  std::vector<std::string> reasons;  // what made it less than high, in check's words
};

struct ScanOptions {
  bool all = false;  // low candidates too
};

// Every candidate in the file at `path`, in position order; one inside another's index
// or data is left out in favour of the outer one. The file is read once, in order,
// without locks (it need not be a library at all), through one buffer of about a MiB.
// Errors: not_found, path_not_found, access_denied (the open), short_read (the file
// shrank during the scan), device, other (a read failed).
Result<std::vector<Candidate>> scan(const std::filesystem::path& path,
                                    const ScanOptions& options = {});

}  // namespace zdr
