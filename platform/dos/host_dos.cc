// The DOS host: the host table filled with int 21h services, and the BIOS clock for a
// pause. DOS's error numbers are the tool's own, so they pass through as DOS gives them.
// What DOS cannot do is "not supported": a file that appears whole (there is no rename
// of an open file), a copy inside the system, and a flush of a directory (a file's
// commit writes its directory entry).
#include "platform/dos/dos_calls.h"
#include "platform/dos/dos_files.h"
#include "platform/dos/dos_interrupt.h"
#include "platform/dos/dos_names.h"
#include "platform/dos/measure.h"
#include "platform/host.h"
#include "platform/joined_arguments.h"

namespace {
constexpr HostHandle DOS_STANDARD_INPUT = 0;
constexpr HostHandle DOS_STANDARD_OUTPUT = 1;
constexpr HostHandle DOS_STANDARD_ERROR = 2;

int DosCreateUnpublished(const char*, HostHandle*) { return HOST_NOT_SUPPORTED; }
// Files appear under their names only: none is made unnamed, and none replaces another.
int DosPublish(HostHandle, const char*) { return HOST_NOT_SUPPORTED; }
HostIo DosCopyRange(HostHandle, HostHandle, std::size_t) { return {0, HOST_NOT_SUPPORTED}; }
int DosSyncDirectory(const char*) { return HOST_NOT_SUPPORTED; }

HostHandle DosStandard(StandardStream stream) {
  if (stream == StandardStream::Error) return DOS_STANDARD_ERROR;
  return stream == StandardStream::Input ? DOS_STANDARD_INPUT : DOS_STANDARD_OUTPUT;
}

// The console device, not NUL or a file or a port, redirected or not.
bool DosIsTerminal(HostHandle handle) {
  std::uint16_t information = 0;
  if (handle < 0 || !DeviceInformation(static_cast<std::uint16_t>(handle), &information))
    return false;
  return (information & IS_DEVICE) != 0 &&
         (information & (IS_CONSOLE_INPUT | IS_CONSOLE_OUTPUT)) != 0;
}

// Bytes 0x80 to 0x9F are letters of the DOS code page (0x9A is U umlaut in 437): the
// console takes none of them as a control.
TerminalReading DosTerminalReadingOf(HostHandle) { return {}; }

constexpr std::uint8_t CTRL_C = 0x03;

// Whether a Ctrl-C keystroke is next in the BIOS keyboard buffer (int 16h, AH 1 looks,
// AH 0 takes it out): it is taken, and the flag raised.
bool TakeCtrlCKey() {
  std::uint16_t key = 0x0100;
  bool none = false;
  asm volatile("int $0x16" : "+a"(key), "=@ccz"(none) : : "memory");
  if (none || (key & 0xFF) != CTRL_C) return false;
  key = 0;
  asm volatile("int $0x16" : "+a"(key) : : "memory");
  RaiseCtrlC();
  return true;
}

// At the console the keyboard is asked until a key is there; DOS sees Ctrl-C while it
// answers, and the handler raises the flag. A Ctrl-C waiting in the keyboard buffer
// raises it too: DOSBox hands Ctrl-C over as a byte instead of raising int 23h. A file
// or another device is always ready.
int DosWaitReadable(HostHandle handle) {
  if (!DosIsTerminal(handle)) return 0;
  for (;;) {
    if (DosCtrlCame() || TakeCtrlCKey()) return HOST_INTERRUPTED;
    DosRegisters r;
    r.Ax = Service(INPUT_STATUS);
    DosCall(r);
    if ((r.Ax & 0xFF) != 0) return DosCtrlCame() ? HOST_INTERRUPTED : 0;
  }
}

// The BIOS clock's ticks since midnight, 18.2 a second (int 1Ah, AH 0).
std::uint32_t BiosTicks() {
  std::uint16_t ax = 0;
  std::uint16_t high = 0;
  std::uint16_t low = 0;
  asm volatile("int $0x1a" : "+a"(ax), "=c"(high), "=d"(low) : : "memory");
  return (static_cast<std::uint32_t>(high) << 16) | low;
}

// Counts BIOS ticks while it asks the keyboard, so that DOS sees Ctrl-C meanwhile; a
// pause that midnight cuts short ends early.
int DosPause(unsigned milliseconds) {
  constexpr unsigned MS_PER_TICK = 55;
  const std::uint32_t ticks = (milliseconds + MS_PER_TICK - 1) / MS_PER_TICK;
  const std::uint32_t start = BiosTicks();
  for (;;) {
    DosRegisters r;
    r.Ax = Service(INPUT_STATUS);
    DosCall(r);
    if (DosCtrlCame()) return HOST_INTERRUPTED;
    if (BiosTicks() - start >= ticks) return 0;
  }
}

void DosPrepare() { InstallDosHandlers(); }

void DosExit(int status) {
  ReportMeasurements(status);
  DosRegisters r;
  r.Ax = Service(EXIT, static_cast<std::uint8_t>(status));
  DosCall(r);
  __builtin_unreachable();
}

// A write to standard output on DOS goes out before the call returns: nothing to wait for.
int DosWaitWritable(HostHandle) { return 0; }

// DOS finds a name whatever its letter case and runs one program at a time: a new file's
// name needs no lock.
int DosOpenDirectory(const char*, HostHandle*) { return HOST_NOT_SUPPORTED; }

constexpr HostCalls DOS_HOST_CALLS = {
    .Open = DosOpen,
    .Read = DosRead,
    .ReadAt = DosReadAt,
    .Write = DosWrite,
    .Seek = DosSeek,
    .Size = DosSize,
    .Identify = DosIdentify,
    .Close = DosClose,
    .Stat = DosStat,
    .ReadLink = NameIsNoLink,
    .OpenScan = DosOpenScan,
    .NextEntry = DosNextEntry,
    .CloseScan = DosCloseScan,
    .Lock = DosLock,
    .Unlock = DosUnlock,
    .OpenDirectory = DosOpenDirectory,
    .CreateUnpublished = DosCreateUnpublished,
    .Publish = DosPublish,
    .PublishOver = DosPublish,
    .Sync = DosSync,
    .SyncDirectory = DosSyncDirectory,
    .CopyRange = DosCopyRange,
    .Standard = DosStandard,
    .IsTerminal = DosIsTerminal,
    .TerminalReadingOf = DosTerminalReadingOf,
    .WaitReadable = DosWaitReadable,
    .WaitWritable = DosWaitWritable,
    .Pause = DosPause,
    .CommandTail = JoinArguments,
    .Prepare = DosPrepare,
    .InterruptPending = DosCtrlCame,
    .Exit = DosExit,
};
}  // namespace

HostCalls Host = DOS_HOST_CALLS;

void RestoreHostDefaults() { Host = DOS_HOST_CALLS; }
