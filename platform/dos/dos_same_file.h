// Which open file a name may lead to beyond its canonical name: one directory reached
// through two drives (DOSBox mounting one host directory twice, a network redirector)
// gives one file two canonical names.
#pragma once

#include <cstdint>

#include "platform/host.h"

// The identity of the file this run holds open whose size, date and time are those of the
// file open as `looking`, where their canonical names differ; else `canonical`, the
// looking file's own.
FileIdentity IdentityAmongOpenFiles(std::uint16_t looking, FileIdentity canonical);
