// Raw-byte access to library files for the tests.
#include "support/library_file.h"

#include <stdexcept>

// Reads and writes library fields directly in a byte string, low byte first, at the offsets the
// layout names give. The small accessors carry the rest: IndexBytes fills an index from rows,
// BuildLibrary puts filler, index and file data together, and RowsAt reads the rows back. Number
// access goes through at(), so an offset past the end throws instead of reading stray memory.
std::uint16_t U16At(std::string_view b, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<std::uint8_t>(b.at(at)) |
                                    static_cast<std::uint8_t>(b.at(at + 1)) << 8);
}

std::int32_t I32At(std::string_view b, std::size_t at) {
  std::uint32_t u = 0;
  // Starts at the highest byte, so each shift makes room for the next lower one; the cast keeps
  // bytes from 0x80 up from being sign-extended.
  for (int i = 3; i >= 0; --i) u = u << 8 | static_cast<std::uint8_t>(b.at(at + i));
  return static_cast<std::int32_t>(u);
}

void PutU16(std::string& b, std::size_t at, std::uint16_t v) {
  b.at(at) = static_cast<char>(v & 0xFF);
  b.at(at + 1) = static_cast<char>(v >> 8);
}

void PutI32(std::string& b, std::size_t at, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i) b.at(at + i) = static_cast<char>((u >> (8 * i)) & 0xFF);
}

std::string StrAt(std::string_view b, std::size_t at) {
  return std::string(b.substr(at + 1, static_cast<std::uint8_t>(b.at(at))));
}

void PutStr(std::string& b, std::size_t at, std::string_view text) {
  // The length is a single byte, so the text may have at most 255.
  b.at(at) = static_cast<char>(text.size());
  // Replaces as many bytes as it writes, so later fields keep their offsets.
  b.replace(at + 1, text.size(), text);
}

std::string DefaultIndexBytes() {
  std::string index(layout::INDEX_SIZE, '\0');
  PutStr(index, layout::BANNER,
         "\x1b[2JZandrel V0.00\xE1\r\n"
         "zdrtool library file: list it with zdrtool d, never edit it by hand.\r\n"
         "(c) 2026 the zdrtool authors\r\n\x1A");
  PutStr(index, layout::TITLE, DEFAULT_TITLE);
  PutI32(index, layout::NEXT_FREE, static_cast<std::int32_t>(layout::INDEX_SIZE));
  return index;
}

std::string IndexBytes(const std::vector<Row>& rows, std::int32_t nextFree, int fileCount) {
  std::string index = DefaultIndexBytes();
  // A negative fileCount means the number of rows; any other value is stored as given, even if it
  // disagrees with them.
  PutU16(index, layout::FILE_COUNT,
         static_cast<std::uint16_t>(fileCount < 0 ? static_cast<int>(rows.size()) : fileCount));
  PutI32(index, layout::NEXT_FREE, nextFree);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // Entries are numbered from 1, rows from 0.
    const std::size_t at = layout::Entry(static_cast<int>(i) + 1);
    PutStr(index, at + layout::NAME, rows[i].Name);
    PutStr(index, at + layout::EXT, rows[i].Ext);
    PutI32(index, at + layout::OFFSET, rows[i].Offset);
    PutI32(index, at + layout::SIZE, rows[i].Size);
  }
  return index;
}

std::vector<Row> RowsAt(std::string_view file, std::size_t pos) {
  std::vector<Row> rows;
  const int count = U16At(file, pos + layout::FILE_COUNT);
  // Stops at 100 entries, however large the stored count is.
  for (int n = 1; n <= count && n <= 100; ++n) {
    const std::size_t at = pos + layout::Entry(n);
    rows.push_back({StrAt(file, at + layout::NAME), StrAt(file, at + layout::EXT),
                    I32At(file, at + layout::OFFSET), I32At(file, at + layout::SIZE)});
  }
  return rows;
}

std::string BuildLibrary(const std::vector<std::pair<std::string, std::string>>& files,
                         std::size_t pos) {
  std::vector<Row> rows;
  std::string data;
  // Offsets count from the start of the index, not of the file, so `pos` is not added. Files of
  // 1500 and 300 bytes get 2437 and 3937, and the next free offset is 4237.
  std::int32_t next = static_cast<std::int32_t>(layout::INDEX_SIZE);
  for (const auto& [name, bytes] : files) {
    const std::size_t dot = name.find('.');
    Row row;
    if (dot == std::string::npos) {
      // A name without a dot is kept as an extension: "B" gives an empty Name and Ext "B".
      row.Ext = name.substr(0, 3);
    } else {
      row.Name = name.substr(0, std::min<std::size_t>(dot, 8));
      row.Ext = name.substr(dot + 1, 3);
    }
    row.Offset = next;
    row.Size = static_cast<std::int32_t>(bytes.size());
    next += row.Size;
    rows.push_back(row);
    data += bytes;
  }
  return std::string(pos, 'P') + IndexBytes(rows, next) + data;
}
