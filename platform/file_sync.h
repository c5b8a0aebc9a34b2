// Flushing to the device: the bytes written to an open file, and the names in a
// directory, put where a power cut cannot take them back. The host flushes once; a
// signal that broke a flush off is looked at and the flush made again here.
//
// Usage: SyncFile(at, library) between a file's data and the index that records it, and
// SyncDirectoryOf(at, name) once a name was made. Where a file or a directory cannot be
// flushed (a pipe, a device, a file system without flushes) the run goes on without it.
#pragma once

#include "platform/call_site.h"
#include "platform/file_handle.h"
#include "platform/host.h"
#include "platform/host_names.h"
#include "platform/session.h"

// One flush of a host file: 0 (flushed, or nothing here can be), the DOS error number (a
// full disk: 101), or OPERATION_STOPPED once the context stopped it.
int TrySyncHostFile(OperationContext& context, HostHandle file, CallSite site = {});

// Puts every byte written to `file` so far on the device, with the size that reaches
// them: its buffer is written out first. A flush the device could not make is a failure
// (a device error: 160, a full disk: 101). The standard handles are left as they are.
[[nodiscard]] bool SyncFile(Session& at, FileHandle file, CallSite site = {});

// Flushes the directory that holds the file at `hostPath`, so that a name just made
// there lasts a power cut too.
[[nodiscard]] bool SyncDirectoryOf(OperationContext& context, const std::string& hostPath,
                                   CallSite site = {});

// zdrtool's checked forms, on the run's session; the directory of a name as looked up.
void SyncFile(FileHandle file, CallSite site = {});
void SyncDirectoryOf(const ResolvedName& name, CallSite site = {});
