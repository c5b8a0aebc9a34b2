// Finding a library inside any file: every byte position searched for a plausible master
// index, each candidate judged as check judges a library and given a tier.
//
// The library file records its IndexPos nowhere, so a library behind other data (in a
// program, a disk image, a larger data file) can be used only once its position is known.
// The index has no signature or checksum: a scan can only say how sure it is.
//
// Errors: Scan never ends the process and throws nothing of its own. A reader's failure,
// a file that ends before the size it was given, or memory running out comes back in
// ScanOutcome::Error (with no candidates); whatever the reader throws passes through.
// Threads: a scan uses nothing global; several may run at once, each with its own reader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "library/scan_candidate.h"
#include "library/scan_reader.h"

struct ScanOptions {
  bool All = false;  // report low candidates too
};

struct ScanResult {
  std::vector<ScanCandidate> Candidates;  // in position order
  std::size_t Dropped = 0;                // candidates dropped inside another's index or data
  // Without options.All: the low candidates found and not kept. Like those All would
  // keep, none lies inside the index of the low one before it or inside a high or medium
  // candidate before it; one inside a high or medium candidate after it (whose data lies
  // before its index) is counted here, while All would drop it.
  std::size_t LowLeftOut = 0;
};

// The new bytes each read asks for; the buffer holds them and the last MASTER_INDEX_SIZE - 1
// bytes of the piece before.
inline constexpr std::size_t SCAN_PIECE = std::size_t{256} * 1024;

// Error numbers a scan gives besides the reader's own, as DOS numbers them.
inline constexpr int SCAN_SHORT_READ = 100;  // the file ended before its given size
inline constexpr int SCAN_OUT_OF_MEMORY = 8;

struct ScanOutcome {
  ScanResult Result;
  int Error = 0;             // 0: the whole file was searched
  std::int64_t ErrorAt = 0;  // the offset of the read that failed
};

// Searches the `fileSize` bytes that `read` delivers for master indexes at positions 0 to
// fileSize - MASTER_INDEX_SIZE. The file is read once, in order, through one buffer of
// about a mebibyte: memory stays the same whatever the file's size (the candidates aside).
// high: a sound library. medium: one cut short, or an empty library with the default
// title. low (only with options.All): length bytes in range, little else. A candidate that
// lies inside another's index or data is dropped in favour of the outer one.
ScanOutcome Scan(const ScanReader& read, std::int64_t fileSize, const ScanOptions& options = {});
