// What this host's layers above the seam size themselves by: the open files' buffers and
// the pause between two tries of a contended lock (platform/host_constants.h picks the
// host's own).
#pragma once

#include <cstdint>

// Write-behind in blocks of 256 KiB: the host's page cache takes whole aligned blocks of
// this size markedly faster than 64 KiB ones. Read-ahead gains little beyond 64 KiB, and
// a reading file touching only that much of its buffer keeps peak memory under 2 MiB.
inline constexpr std::uint32_t HOST_WRITE_BEHIND_SIZE = 256 * 1024;
inline constexpr std::uint32_t HOST_READ_AHEAD_SIZE = 64 * 1024;

// Milliseconds between the first two tries of a lock another run holds (the pauses grow
// from there, platform/busy_wait.h); Ctrl-C ends a pause at once. The pause sleeps on
// the Ctrl-C event: a waiting LockFileEx cannot be woken by Ctrl-C under Wine, so the
// lock is only ever tried.
inline constexpr unsigned HOST_LOCK_RETRY_MS = 10;

// The search reads the directory whole and reports in byte order, so that a run is
// reproducible on a file system whose directory order is no order at all.
inline constexpr bool HOST_SEARCH_STREAMS = false;
// A command line of exactly --help, -h or --version gets the GNU answer.
inline constexpr bool HOST_TAKES_GNU_OPTIONS = true;
