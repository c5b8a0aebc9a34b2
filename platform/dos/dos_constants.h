// What the DOS build's layers above the seam size themselves by (platform/host_constants.h
// picks the host's own): the 64 KiB data segment allows file buffers of 4 KiB, and a
// search that hands over each match as DOS finds it instead of gathering a directory's
// matches first.
#pragma once

#include <cstdint>

inline constexpr std::uint32_t HOST_WRITE_BEHIND_SIZE = 4 * 1024;
inline constexpr std::uint32_t HOST_READ_AHEAD_SIZE = 4 * 1024;

// Milliseconds between the first two tries of a lock another program holds (under SHARE;
// the pauses grow from there, platform/busy_wait.h): one tick of the BIOS clock, which
// the pause counts in.
inline constexpr unsigned HOST_LOCK_RETRY_MS = 55;

inline constexpr bool HOST_SEARCH_STREAMS = true;
// --help and --version are the GNU conventions of the Linux and Windows builds; under DOS
// the first word is always a command, as DOS programs of its kind take it.
inline constexpr bool HOST_TAKES_GNU_OPTIONS = false;
