// The DOS host's file calls (int 21h handle services), and the IOCTL question the names
// and the console ask too.
#pragma once

#include <cstdint>

#include "platform/host.h"

int DosOpen(const char* path, OpenMode mode, HostHandle* file);
HostIo DosRead(HostHandle file, void* buffer, std::size_t count);
HostIo DosWrite(HostHandle file, const void* buffer, std::size_t count);
HostIo DosReadAt(HostHandle file, void* buffer, std::size_t count, std::int64_t position);
int DosSeek(HostHandle file, std::int64_t offset, SeekFrom from, std::int64_t* position);
int DosSize(HostHandle file, std::int64_t* size);
int DosIdentify(HostHandle file, FileIdentity* identity);
int DosClose(HostHandle file);
int DosLock(HostHandle file, LockKind kind);
int DosUnlock(HostHandle file);
int DosSync(HostHandle file);

// IOCTL 4400h: the device information word of a handle (bit 7: a device, no file), or
// nothing when DOS refuses the handle.
inline constexpr std::uint16_t IS_DEVICE = 0x80;
inline constexpr std::uint16_t IS_CONSOLE_INPUT = 0x01;
inline constexpr std::uint16_t IS_CONSOLE_OUTPUT = 0x02;
inline constexpr std::uint16_t IS_NUL_DEVICE = 0x04;
bool DeviceInformation(std::uint16_t handle, std::uint16_t* information);

// DOS gives a program 20 handles unless its configuration grants more; the run remembers
// what it opened among them.
inline constexpr unsigned REMEMBERED_HANDLES = 20;
// Which file a handle leads to, when the run opened it as a file and its name told.
bool OpenedFileIdentity(std::uint16_t handle, FileIdentity* identity);

// A read-only open (sharing with everyone) and a close, for the names' questions.
int OpenForLooking(const char* dosPath, std::uint16_t* handle);
void CloseHandle(std::uint16_t handle);
