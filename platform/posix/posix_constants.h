// What this host's layers above the seam size themselves by: the open files' buffers
// (platform/host_constants.h picks the host's own).
#pragma once

#include <cstdint>

// Write-behind in blocks of 256 KiB: the host's page cache takes whole aligned blocks of
// this size markedly faster than 64 KiB ones. Read-ahead gains little beyond 64 KiB, and
// a reading file touching only that much of its buffer keeps peak memory under 2 MiB.
inline constexpr std::uint32_t HOST_WRITE_BEHIND_SIZE = 256 * 1024;
inline constexpr std::uint32_t HOST_READ_AHEAD_SIZE = 64 * 1024;
