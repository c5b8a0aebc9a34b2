// The default master index and the entry-name operations.
#include "library/format.h"

#include <string_view>

#include "platform/ascii_case.h"

namespace {
constexpr std::string_view DEFAULT_TITLE = "Varnolt Zandrel [ZDR] - Data File";

// ESC [2J clears an ANSI console; 0x1A ends DOS TYPE there, so typing a library file
// shows these lines and nothing of the binary rest.
constexpr std::string_view DEFAULT_BANNER_TEXT =
    "\x1b[2J"
    "Zandrel V0.00\xE1\r\n"
    "zdrtool library file: list it with zdrtool d, never edit it by hand.\r\n"
    "(c) 2026 the zdrtool authors\r\n"
    "\x1A";
static_assert(DEFAULT_BANNER_TEXT.size() <= 255);
}  // namespace

const ShortString<255>& DefaultBanner() {
  static const ShortString<255> banner = ShortString<255>::From(DEFAULT_BANNER_TEXT);
  return banner;
}

namespace {
MasterIndex BuildDefaultIndex() {
  MasterIndex index;  // every row, and Spare, all zero bytes
  index.Banner = DefaultBanner();
  index.Title.Assign(DEFAULT_TITLE);
  index.FileCount.Set(0);
  index.NextFree.Set(static_cast<std::int32_t>(MASTER_INDEX_SIZE));
  return index;
}
}  // namespace

const MasterIndex& DefaultIndex() {
  static const MasterIndex index = BuildDefaultIndex();
  return index;
}

std::uint16_t EntriesInUse(const MasterIndex& index) {
  const std::uint16_t count = index.FileCount.Get();
  return count < MAX_ENTRIES ? count : MAX_ENTRIES;
}

Str255 UpperStr(Str255 s) {
  for (std::size_t i = 0; i < s.Length(); ++i) s.Chars[i] = AsciiUpper(s.Chars[i]);
  return s;
}

EntryName SplitName(Str255 fileName) {
  const std::string_view f = fileName.View();
  const std::size_t dot = f.find('.');
  EntryName result;
  if (dot == std::string_view::npos) {
    result.Ext.Assign(f);
  } else {
    result.Name.Assign(f.substr(0, dot));
    result.Ext.Assign(f.substr(dot + 1));
  }
  return result;
}
