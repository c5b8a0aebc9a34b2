// The core's check findings, kind by kind, in the API's terms.
#include "libzdr/findings.h"

namespace zdr {
namespace {
// Translates check findings between the core's FindingKind and the API's enum of the same name.
// FindingsOf runs the core's check and maps each result outward through KindOf, while to_string
// maps an API kind back through CoreKindOf to borrow the core's name for it. The two switches must
// stay inverse to each other, or a finding would be printed under another kind's name.
FindingKind KindOf(::FindingKind kind) {
  switch (kind) {
    case ::FindingKind::IndexPastEnd:
      return FindingKind::index_past_end;
    case ::FindingKind::FileCount:
      return FindingKind::file_count;
    case ::FindingKind::NextFreeInIndex:
      return FindingKind::next_free_in_index;
    case ::FindingKind::NextFreeBelowData:
      return FindingKind::next_free_below_data;
    case ::FindingKind::DataPastEnd:
      return FindingKind::data_past_end;
    case ::FindingKind::DataOverIndex:
      return FindingKind::data_over_index;
    case ::FindingKind::Overlap:
      return FindingKind::overlap;
    case ::FindingKind::Negative:
      return FindingKind::negative;
    case ::FindingKind::NameBytes:
      return FindingKind::name_bytes;
  }
  // Reached only by a value that none of the cases lists; a new core kind needs its own case here
  // and in CoreKindOf.
  return FindingKind::index_past_end;
}

// Each API kind names the core's kind of the same meaning.
::FindingKind CoreKindOf(FindingKind kind) {
  switch (kind) {
    case FindingKind::index_past_end:
      return ::FindingKind::IndexPastEnd;
    case FindingKind::file_count:
      return ::FindingKind::FileCount;
    case FindingKind::next_free_in_index:
      return ::FindingKind::NextFreeInIndex;
    case FindingKind::next_free_below_data:
      return ::FindingKind::NextFreeBelowData;
    case FindingKind::data_past_end:
      return ::FindingKind::DataPastEnd;
    case FindingKind::data_over_index:
      return ::FindingKind::DataOverIndex;
    case FindingKind::overlap:
      return ::FindingKind::Overlap;
    case FindingKind::negative:
      return ::FindingKind::Negative;
    case FindingKind::name_bytes:
      return ::FindingKind::NameBytes;
  }
  return ::FindingKind::IndexPastEnd;
}
}  // namespace

const char* to_string(FindingKind kind) { return FindingKindName(CoreKindOf(kind)); }

namespace detail {

std::vector<zdr::Finding> FindingsOf(const MasterIndex& index, std::int32_t indexPos,
                                     std::int64_t fileSize) {
  std::vector<zdr::Finding> findings;
  // The leading :: is needed: inside this namespace a plain Finding is the API's type. The order
  // of CheckIndex is kept, and no findings give an empty vector.
  for (const ::Finding& found : CheckIndex(index, indexPos, fileSize))
    findings.push_back({KindOf(found.Kind), found.Slot, found.Message});
  return findings;
}

}  // namespace detail
}  // namespace zdr
