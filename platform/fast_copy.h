// The fast copy: the host moves bytes from one open file to another without passing them
// through the tool, as far as it can; the caller's block loop does the rest.
#pragma once

#include <cstdint>

#include "platform/file_handle.h"
#include "platform/session.h"

// Moves up to `count` bytes from `from`'s position to `to`'s inside the host, where both
// are regular files of this run and two different files; returns the bytes moved, both
// positions moved on by as many. It stops early, at any byte, where the host cannot go
// on (or at the end of `from`): the caller moves the rest block by block, which then
// meets whatever stopped it (a full disk, an error) exactly as it would have. The context
// is asked whether to stop (zdrtool: Ctrl-C ends the run) between two of the host's moves,
// each of which moves whole 1024-byte blocks of an output written from its start; false
// when it stopped the copy.
[[nodiscard]] bool CopyFast(Session& at, FileHandle from, FileHandle to, std::uint32_t count,
                            std::uint32_t& moved);
