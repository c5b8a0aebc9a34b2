// The POSIX host's fast copy between two regular files: the kernel moves the bytes from
// one file to the other through a private pipe, never through the tool's memory.
#pragma once

#include <cstddef>

#include "platform/host.h"

// A call returns after at most this many bytes, so the caller looks at Ctrl-C between
// calls within a few milliseconds.
inline constexpr std::size_t POSIX_COPY_RANGE_MOST = 4u << 20;

// Moves up to `count` bytes (and at most POSIX_COPY_RANGE_MOST) from `from`'s position to
// `to`'s (file descriptors). Returns the bytes that reached `to`, both positions moved on
// by exactly that many; {0, 0} at the end of `from`. Any error comes with nothing moved and
// both positions where they were: HOST_NOT_SUPPORTED when an end is not a regular file, both
// ends are one file, no pipe can be made or the kernel refuses to splice these files;
// HOST_DISK_FULL when `to` takes nothing (full disk, quota, file-size limit); otherwise a
// DOS error number. An error after some bytes moved is held back for the next call, which
// meets it again with nothing moved. SIGINT is held off while the kernel copies and
// arrives when the call returns; a call that sees one pending returns after its chunk.
// The one exception to "nothing moved": should the source's position fail to go back over
// bytes that did not reach `to` (a regular file's lseek, in practice never), the error
// comes with Done the bytes that did reach it, and the source's position is past them.
HostIo PosixCopyRange(HostHandle from, HostHandle to, std::size_t count);
