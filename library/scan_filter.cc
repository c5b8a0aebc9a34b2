// The first stage over a window, a block of positions at a time: a test on three bytes
// without branches, which the compiler turns into vector compares, finds the rare block
// that holds a possible index; only such a block is tested position by position.
#include "library/scan_filter.h"

#include <cstddef>

#include "library/format.h"

namespace {
constexpr std::size_t BLOCK = 64;
// Where the bytes the stage looks at lie in a master index.
constexpr std::size_t TITLE_LENGTH = offsetof(MasterIndex, Title);
constexpr std::size_t FILE_COUNT = offsetof(MasterIndex, FileCount);
constexpr std::size_t ROW1_NAME_LENGTH = offsetof(MasterIndex, Entries);
constexpr std::size_t ROW1_EXT_LENGTH = offsetof(MasterIndex, Entries) + offsetof(IndexEntry, Ext);
constexpr std::uint8_t TITLE_ROOM = sizeof(ShortString<70>::Chars);
constexpr std::uint8_t NAME_ROOM = sizeof(ShortString<8>::Chars);
constexpr std::uint8_t EXT_ROOM = sizeof(ShortString<3>::Chars);

// FileCount's high byte 0 and low byte at most 100, and the Title's length in range: the
// part of the test that rejects nearly every position, for one position, as 0 or 1 (a
// byte, so that the vector compares stay a byte wide).
inline std::uint8_t Coarse(const std::uint8_t* at) {
  return static_cast<std::uint8_t>(static_cast<std::uint8_t>(at[FILE_COUNT + 1] == 0) &
                                   static_cast<std::uint8_t>(at[FILE_COUNT] <= MAX_ENTRIES) &
                                   static_cast<std::uint8_t>(at[TITLE_LENGTH] <= TITLE_ROOM));
}

// Whether any of the BLOCK positions from `at` passes the coarse test.
bool BlockMayPass(const std::uint8_t* at) {
  std::uint8_t any = 0;
  for (std::size_t i = 0; i < BLOCK; ++i) any |= Coarse(at + i);
  return any != 0;
}
}  // namespace

bool PassesFirstStage(const std::uint8_t* at) {
  if (Coarse(at) == 0) return false;
  if (at[FILE_COUNT] == 0) return true;
  return at[ROW1_NAME_LENGTH] <= NAME_ROOM && at[ROW1_EXT_LENGTH] <= EXT_ROOM;
}

std::size_t FirstStage(const std::uint8_t* window, std::size_t count, std::uint32_t* passed) {
  std::size_t found = 0;
  std::size_t i = 0;
  for (; i + BLOCK <= count; i += BLOCK) {
    if (!BlockMayPass(window + i)) continue;
    for (std::size_t j = i; j < i + BLOCK; ++j)
      if (PassesFirstStage(window + j)) passed[found++] = static_cast<std::uint32_t>(j);
  }
  for (; i < count; ++i)
    if (PassesFirstStage(window + i)) passed[found++] = static_cast<std::uint32_t>(i);
  return found;
}
