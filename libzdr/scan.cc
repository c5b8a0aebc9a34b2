// Scanning any file for libraries: the core's scan over the file read in order through
// the core's file layer, its candidates in the API's terms.
#include "zdr/scan.h"

#include "library/scan.h"
#include "libzdr/call_context.h"
#include "platform/file.h"

namespace zdr {
namespace {
Confidence ConfidenceOf(::Confidence tier) {
  switch (tier) {
    case ::Confidence::High:
      return Confidence::high;
    case ::Confidence::Medium:
      return Confidence::medium;
    case ::Confidence::Low:
      break;
  }
  return Confidence::low;
}

// The scan reads its file in order, each read where the one before it ended; a read
// elsewhere is a seek first, as far as a 32-bit position reaches.
class InOrderReader {
 public:
  InOrderReader(Session& at, FileHandle file) : at_(at), file_(file) {}

  ScanRead operator()(std::int64_t offset, std::uint8_t* buffer, std::size_t count) {
    constexpr std::int64_t LAST_SEEKABLE = 0xFFFFFFFF;
    if (offset != next_) {
      if (offset > LAST_SEEKABLE || !SeekFile(at_, file_, static_cast<std::uint32_t>(offset)))
        return {0, ERROR_OF_FAILED_READ};
      next_ = offset;
    }
    std::uint32_t got = 0;
    if (!ReadBlock(at_, file_, buffer, static_cast<std::uint32_t>(count), got))
      return {0, ERROR_OF_FAILED_READ};
    next_ += got;
    return {got, 0};
  }

 private:
  // The read's own failure went to the session's context; the scan only has to stop.
  static constexpr int ERROR_OF_FAILED_READ = -1;
  Session& at_;
  FileHandle file_;
  std::int64_t next_ = 0;
};

Candidate CandidateOf(const ScanCandidate& found) {
  Candidate candidate;
  candidate.position = found.Position;
  candidate.confidence = ConfidenceOf(found.Tier);
  candidate.file_count = found.FileCount;
  candidate.next_free = found.NextFree;
  candidate.title = found.Title;
  candidate.reasons = found.Reasons;
  return candidate;
}

Result<ScanReport> ScanOpenFile(Session& at, FileHandle file, const ScanOptions& options,
                                detail::CallContext& call) {
  std::int64_t size = 0;
  if (!FileSize(at, file, size)) return call.Failed();
  InOrderReader reader(at, file);
  ::ScanOptions coreOptions;
  coreOptions.All = options.all;
  const ScanOutcome outcome = Scan(std::ref(reader), size, coreOptions);
  if (outcome.Error < 0) return call.Failed();
  if (outcome.Error > 0) {
    Failed(call.Core(), outcome.Error, {});
    return call.Failed();
  }
  ScanReport report;
  for (const ScanCandidate& found : outcome.Result.Candidates)
    report.candidates.push_back(CandidateOf(found));
  report.dropped = outcome.Result.Dropped;
  report.low_left_out = outcome.Result.LowLeftOut;
  return report;
}
}  // namespace

const char* to_string(Confidence confidence) {
  switch (confidence) {
    case Confidence::high:
      return "high";
    case Confidence::medium:
      return "medium";
    case Confidence::low:
      break;
  }
  return "low";
}

Result<ScanReport> scan(const std::filesystem::path& path, const ScanOptions& options) {
  detail::CallContext call(path, {}, "scan");
  if (path.empty()) return call.Refused(ErrorKind::invalid_argument, "an empty path");
  FileTable files;
  Session at{call.Core(), files};
  FileHandle file = NO_FILE;
  if (!OpenHostFile(at, path.string(), OpenMode::ReadOnly, file)) return call.Failed();
  auto report = ScanOpenFile(at, file, options, call);
  const bool closed = CloseFile(at, file);
  if (report && !closed) return call.Failed();
  return report;
}

}  // namespace zdr
