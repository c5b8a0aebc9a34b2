// The wildcard search: keeps the names that match as 8.3 names. Gathered, it reads the
// whole directory at find-first and reports the matches in byte order so that a run is
// reproducible; streamed, it reports each match as the host's scan comes to it.
#include "platform/wildcard_search.h"

#include <algorithm>
#include <string>

#include "platform/ascii_case.h"
#include "platform/dos_error.h"
#include "platform/host.h"
#include "platform/host_names.h"
#include "platform/run_session.h"

namespace {
constexpr std::size_t NAME_PART = 8;
constexpr std::size_t EXT_PART = 3;

// A name as the search matches it: upper case, 8.3, each part blank-padded.
struct PaddedDosName {
  std::string Name;  // NAME_PART characters, blank-padded
  std::string Ext;   // EXT_PART characters, blank-padded
};

std::string Padded(std::string_view part, std::size_t width) {
  std::string out(part.substr(0, width));
  out.resize(width, ' ');
  return out;
}

// The search's rule, as DOS matches names: the extension follows the last dot, and a
// name without a dot is all Name. (A library entry's name follows the opposite rule:
// SplitName in library/format.h splits at the first dot, and without a dot all is Ext.)
PaddedDosName SplitAtLastDot(std::string_view name) {
  const std::string upper = AsciiUpper(name);
  const std::size_t dot = upper.rfind('.');
  if (dot == std::string::npos) return {Padded(upper, NAME_PART), Padded("", EXT_PART)};
  return {Padded(std::string_view(upper).substr(0, dot), NAME_PART),
          Padded(std::string_view(upper).substr(dot + 1), EXT_PART)};
}

// `?` takes any one character, a pad blank too; `*` takes the rest of the part.
bool PartMatches(const std::string& pattern, const std::string& name) {
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '*') return true;
    if (pattern[i] != '?' && pattern[i] != name[i]) return false;
  }
  return true;
}

// Looks up the DOS attribute byte of a host entry, 0 for what DOS would not show (FIFOs,
// sockets, devices, dangling links); returns 0 or the DOS error of the lookup.
int LookUpAttribute(const std::string& path, std::uint8_t* attr) {
  NameInfo info;
  if (const int error = Host.Stat(path.c_str(), true, &info)) return error;
  *attr = info.Kind == NameKind::Directory ? DIRECTORY_ATTR
          : info.Kind == NameKind::Regular ? ARCHIVE_ATTR
                                           : 0;
  return 0;
}

// Whether an entry of this attribute is reported for the search's attribute mask.
bool Reported(std::uint8_t attr, std::uint8_t attrMask) {
  return attr != 0 && !((attr & DIRECTORY_ATTR) && !(attrMask & DIRECTORY_ATTR));
}

struct Candidate {
  std::string Upper;
  std::string HostName;  // the host's own spelling
  std::uint8_t Attr;
  bool IsFile() const { return Attr == ARCHIVE_ATTR; }
};

// Several host names that differ only in case are one DOS name, reported once. A file
// among them is what the name stands for, whatever kind the others are: the upper-case
// spelling when that is a file, else the first file in byte order. Without a file the
// name is a directory's: again the upper-case spelling first, else byte order.
bool ReportedBefore(const Candidate& a, const Candidate& b) {
  if (a.Upper != b.Upper) return a.Upper < b.Upper;
  if (a.IsFile() != b.IsFile()) return a.IsFile();
  if ((a.HostName == a.Upper) != (b.HostName == b.Upper)) return a.HostName == a.Upper;
  return a.HostName < b.HostName;
}
}  // namespace

bool MatchesDosPattern(std::string_view pattern, std::string_view hostName) {
  const PaddedDosName p = SplitAtLastDot(pattern);
  const PaddedDosName n = SplitAtLastDot(hostName);
  return PartMatches(p.Name, n.Name) && PartMatches(p.Ext, n.Ext);
}

SearchOutcome WildcardSearch::FindFirst(const Str255& mask, std::uint8_t attrMask, CallSite site) {
  return FindFirst(RunContext(), mask, attrMask, site);
}

namespace {
SearchOutcome FailedSearch(OperationContext& context, int error, CallSite site) {
  (void)Failed(context, error, site);
  return SearchOutcome::Failed;
}
}  // namespace

SearchOutcome WildcardSearch::FindFirst(OperationContext& context, const Str255& mask,
                                        std::uint8_t attrMask, CallSite site) {
  EndScan();
  context_ = &context;
  found_.clear();
  next_ = 0;
  std::string text(mask.View().substr(0, DOS_NAME_MAX));
  std::replace(text.begin(), text.end(), '\\', '/');
  // The pattern is what follows the last separator, or the root ("C:*.TXT" searches
  // drive C's current directory); the directory is what comes before it.
  const std::size_t root = RootLength(text);
  const std::size_t sep = text.find_last_of('/');
  const bool inRoot = sep == std::string::npos || sep < root;
  const std::size_t patternAt = inRoot ? root : sep + 1;
  const std::string_view pattern = std::string_view(text).substr(patternAt);
  if (pattern.empty() || std::count(pattern.begin(), pattern.end(), '.') > 1)
    return SearchOutcome::NoneMatches;

  std::string dir = ".";
  if (patternAt > 0) {
    HostPathResult resolved = HostPath(text.substr(0, inRoot ? root : sep));
    if (resolved.Error) return FailedSearch(context, resolved.Error, site);
    dir = std::move(resolved.Path);
  }
  HostHandle scan = NO_HOST_HANDLE;
  if (const int error = Host.OpenScan(dir.c_str(), &scan)) {
    if (LeadsNowhereReachable(error)) return SearchOutcome::NoDirectory;
    return FailedSearch(context, error, site);
  }

  if constexpr (HOST_SEARCH_STREAMS) {
    scan_ = scan;
    dir_ = std::move(dir);
    pattern_ = std::string(pattern);
    attrMask_ = attrMask;
    site_ = site;
    return NextMatch() ? SearchOutcome::Found : SearchOutcome::NoneMatches;
  }

  // The scan is closed before anything can end the run, so no ending leaves it open.
  std::vector<std::string> names;
  std::string name;
  int status = 0;
  while ((status = Host.NextEntry(scan, &name)) == 0)
    if (name != "." && name != ".." && MatchesDosPattern(pattern, name)) names.push_back(name);
  Host.CloseScan(scan);
  if (status != HOST_NO_MORE_ENTRIES) return FailedSearch(context, status, site);

  std::vector<Candidate> candidates;
  for (std::string& host : names) {
    std::uint8_t attr = 0;
    if (const int error = LookUpAttribute(InDirectory(dir, host), &attr))
      return FailedSearch(context, error, site);
    if (!Reported(attr, attrMask)) continue;
    candidates.push_back({AsciiUpper(host), std::move(host), attr});
  }

  std::sort(candidates.begin(), candidates.end(), ReportedBefore);
  for (const Candidate& c : candidates) {
    if (!found_.empty() && found_.back().Name.View() == std::string_view(c.Upper).substr(0, 255))
      continue;
    found_.push_back({c.Attr, Str255::From(c.Upper), InDirectory(dir, c.HostName)});
  }
  return found_.empty() ? SearchOutcome::NoneMatches : SearchOutcome::Found;
}

bool WildcardSearch::FindNext() {
  if constexpr (HOST_SEARCH_STREAMS) return NextMatch();
  if (next_ < found_.size()) ++next_;
  return next_ < found_.size();
}

WildcardSearch::~WildcardSearch() { EndScan(); }

void WildcardSearch::EndScan() {
  if (scan_ == NO_HOST_HANDLE) return;
  Host.CloseScan(scan_);
  scan_ = NO_HOST_HANDLE;
}

// The scan is closed before a failure is told (zdrtool's ends the run), and once it has
// ended.
bool WildcardSearch::NextMatch() {
  std::string name;
  while (scan_ != NO_HOST_HANDLE) {
    const int status = Host.NextEntry(scan_, &name);
    if (status != 0) {
      EndScan();
      if (status != HOST_NO_MORE_ENTRIES) (void)Failed(*context_, status, site_);
      break;
    }
    if (name == "." || name == ".." || !MatchesDosPattern(pattern_, name)) continue;
    std::string path = InDirectory(dir_, name);
    std::uint8_t attr = 0;
    if (const int error = LookUpAttribute(path, &attr)) {
      EndScan();
      return Failed(*context_, error, site_);
    }
    if (!Reported(attr, attrMask_)) continue;
    current_ = {attr, Str255::From(AsciiUpper(name)), std::move(path)};
    return true;
  }
  return false;
}
