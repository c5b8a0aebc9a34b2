// Finding libraries inside any file: the byte positions where a plausible master index
// lies, so a library behind other data can be opened without knowing its IndexPos.
//
// Thread rules: scan() uses nothing shared; several may run at once.
#pragma once

#include <cstddef>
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

// What a scan found, and how many candidates it found but does not give.
struct ScanReport {
  std::vector<Candidate> candidates;  // in position order
  // Candidates that lie inside another's index or data, dropped in favour of the outer one.
  std::size_t dropped = 0;
  // Low candidates counted but not kept, when ScanOptions::all is not set; one inside a
  // high or medium candidate is counted here, where with all it would be dropped.
  std::size_t low_left_out = 0;
};

// Every candidate in the file at `path`, in position order; one inside another's index
// or data is left out in favour of the outer one. The file is read once, in order,
// without locks (it need not be a library at all), through one buffer of about a MiB;
// without options.all no low candidate is kept, so memory stays the same whatever the
// file's size.
// Errors: not_found, path_not_found, access_denied (the open), short_read (the file
// shrank during the scan), device, other (a read failed).
Result<ScanReport> scan(const std::filesystem::path& path, const ScanOptions& options = {});

}  // namespace zdr
