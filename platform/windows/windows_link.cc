// Links told from files by their reparse tags: every tag that Windows marks as standing
// for another name is a link, whichever its owner.
#include "platform/windows/windows_link.h"

ReparseKind ReparseKindOf(DWORD attributes, DWORD reparseTag) {
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) return ReparseKind::None;
  return IsReparseTagNameSurrogate(reparseTag) ? ReparseKind::Link : ReparseKind::Filtered;
}

ReparseKind ReparseKindOf(HANDLE handle) {
  FILE_ATTRIBUTE_TAG_INFO tag;
  if (!GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &tag, sizeof tag))
    return ReparseKind::None;
  return ReparseKindOf(tag.FileAttributes, tag.ReparseTag);
}
