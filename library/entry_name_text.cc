// Entry names from NAME.EXT text, checked whole before anything is kept.
#include "library/entry_name_text.h"

#include "library/dos_name_bytes.h"

namespace {
constexpr std::size_t NAME_ROOM = sizeof(EntryName::Name.Chars);
constexpr std::size_t EXT_ROOM = sizeof(EntryName::Ext.Chars);

// The ASCII upper case of a part short enough for its field, as UpperStr makes it.
template <std::size_t N>
ShortString<N> UpperPart(std::string_view part) {
  const Str255 upper = UpperStr(Str255::From(part));
  return ShortString<N>::From(upper.View());
}
}  // namespace

EditOutcome EntryNameFromText(std::string_view text, EntryName& out) {
  const std::size_t dot = text.rfind('.');
  const std::string_view name = text.substr(0, dot);
  const std::string_view ext = dot == std::string_view::npos ? "" : text.substr(dot + 1);
  if (name.empty()) return EditOutcome::EmptyName;
  if (name.size() > NAME_ROOM) return EditOutcome::NameTooLong;
  if (ext.size() > EXT_ROOM) return EditOutcome::ExtTooLong;
  if (FirstNonNameByte(name) != std::string_view::npos ||
      FirstNonNameByte(ext) != std::string_view::npos)
    return EditOutcome::NameByte;
  out.Name = UpperPart<NAME_ROOM>(name);
  out.Ext = UpperPart<EXT_ROOM>(ext);
  return EditOutcome::Done;
}
