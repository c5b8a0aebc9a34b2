// Library files seen as raw bytes at the documented offsets, independent of the tool's
// own records: to check what the tool wrote and to make damaged or foreign libraries.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace layout {
constexpr std::size_t INDEX_SIZE = 2437;
constexpr std::size_t BANNER = 0, TITLE = 256, FILE_COUNT = 327, SPARE = 329, NEXT_FREE = 333,
                      ENTRIES = 337, ENTRY_SIZE = 21;
constexpr std::size_t NAME = 0, EXT = 9, OFFSET = 13, SIZE = 17;
inline std::size_t Entry(int n) { return ENTRIES + ENTRY_SIZE * static_cast<std::size_t>(n - 1); }
}  // namespace layout

std::uint16_t U16At(std::string_view bytes, std::size_t at);
std::int32_t I32At(std::string_view bytes, std::size_t at);
void PutU16(std::string& bytes, std::size_t at, std::uint16_t value);
void PutI32(std::string& bytes, std::size_t at, std::int32_t value);
// The text of the short string at `at` (its length byte taken as it is).
std::string StrAt(std::string_view bytes, std::size_t at);
void PutStr(std::string& bytes, std::size_t at, std::string_view text);

struct Row {
  std::string Name, Ext;
  std::int32_t Offset = 0, Size = 0;
};

// The title a new library's master index holds, as the tests see it.
inline const std::string DEFAULT_TITLE = "Varnolt Zandrel [ZDR] - Data File";
// The bytes a new library's master index holds.
std::string DefaultIndexBytes();
// A master index with these rows; FileCount is their number unless given.
std::string IndexBytes(const std::vector<Row>& rows, std::int32_t nextFree, int fileCount = -1);

// The rows of the master index at `pos` in a library file's bytes.
std::vector<Row> RowsAt(std::string_view file, std::size_t pos);

// A library as the tool would write it at position 0 from these files, for tests that
// read libraries without going through adding.
std::string BuildLibrary(const std::vector<std::pair<std::string, std::string>>& files,
                         std::size_t pos = 0);
