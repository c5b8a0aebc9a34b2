// The Windows host's calls, one for each entry of the host table (platform/host.h),
// which host_windows.cc fills with them. Only the Windows host includes this.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/host.h"

// Files (host_windows.cc).
int WindowsOpen(const char* path, OpenMode mode, HostHandle* file);
HostIo WindowsRead(HostHandle file, void* buffer, std::size_t count);
HostIo WindowsWrite(HostHandle file, const void* buffer, std::size_t count);
int WindowsSeek(HostHandle file, std::int64_t offset, SeekFrom from, std::int64_t* position);
int WindowsSize(HostHandle file, std::int64_t* size);
int WindowsIdentify(HostHandle file, FileIdentity* identity);
int WindowsClose(HostHandle file);
HostIo WindowsCopyRange(HostHandle from, HostHandle to, std::size_t count);

// Names and directory scans (windows_names.cc).
int WindowsStat(const char* path, bool followLinks, NameInfo* info);
int WindowsOpenScan(const char* directory, HostHandle* scan);
int WindowsNextEntry(HostHandle scan, std::string* name);
void WindowsCloseScan(HostHandle scan);

// The library lock (windows_lock.cc).
int WindowsLock(HostHandle file, LockKind kind);
int WindowsUnlock(HostHandle file);

// The command line (windows_command_line.cc).
int WindowsCommandTail(int argc, char** argv, std::string* tail);
// The directory lock (windows_directory_lock.cc): OpenDirectory's handle is a mutex, which
// Lock, Unlock and Close hand on to these.
int WindowsOpenDirectory(const char* directory, HostHandle* handle);
bool IsDirectoryLock(HANDLE handle);
int LockDirectory(HANDLE mutex);
int UnlockDirectory(HANDLE mutex);
int CloseDirectoryLock(HANDLE mutex);

// Files that appear whole (windows_unpublished.cc): CreateUnpublished's file has a second
// handle, which Close closes with it.
int WindowsCreateUnpublished(const char* directory, HostHandle* file);
int WindowsPublish(HostHandle file, const char* path);
int WindowsPublishOver(HostHandle file, const char* path);
bool IsUnpublished(HANDLE file);
int CloseUnpublished(HANDLE file);

// The console and the process (host_windows.cc; Ctrl-C and the wait for input in
// windows_interrupt.cc).
HostHandle WindowsStandard(StandardStream stream);
bool WindowsIsTerminal(HostHandle handle);
// How the console reads what it is given, by its output code page
// (windows_terminal_reading.cc).
TerminalReading WindowsTerminalReadingOf(HostHandle handle);
int WindowsWaitReadable(HostHandle handle);
int WindowsWaitWritable(HostHandle handle);
int WindowsPause(unsigned milliseconds);
void WindowsPrepare();
bool WindowsInterruptPending();
[[noreturn]] void WindowsExit(int status);
