// Whether a writer waits for a library's lock, seen from outside: the POSIX host's
// writer's turn, which a waiting writer holds so that later readers let it go first.
// The Windows host's wait leaves nothing another process can see, so the cases that
// need this are skipped there.
#pragma once

#include <filesystem>

bool WriterWaits(const std::filesystem::path& library);
// Returns once WriterWaits holds.
void AwaitWriter(const std::filesystem::path& library);
