// The first stage of a scan: a test of a few bytes at fixed places of a would-be master
// index, cheap enough for every byte position of a file, that passes every library and
// nearly no position of arbitrary data. Only what passes reaches the validator.
//
// A library's index, whoever wrote it, has FileCount at most 100 (the table holds no
// more), a Title length byte of at most 70 and, with a row in use, row 1's Name and Ext
// length bytes within 8 and 3; a candidate of any tier has the same, so the test drops
// nothing the validator would keep.
#pragma once

#include <cstddef>
#include <cstdint>

// Whether the would-be index whose first byte is `at` (MASTER_INDEX_SIZE bytes readable)
// passes the first stage.
bool PassesFirstStage(const std::uint8_t* at);

// The positions 0..count-1 of `window` that pass, in order, written to `passed` (room for
// `count`); returns how many. MASTER_INDEX_SIZE - 1 bytes past the last position must be
// readable.
std::size_t FirstStage(const std::uint8_t* window, std::size_t count, std::uint32_t* passed);
