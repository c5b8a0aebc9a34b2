// The program's entry: DOS starts ZDRTOOL.EXE here with DS and ES at the PSP and SS:SP at
// the top of the data segment, as the MZ header asks. The data segment is made DS and ES,
// the zeroed data cleared, the static constructors run, the command tail split into
// arguments, and main called; its status ends the program through int 21h 4Ch.
#include <cstddef>
#include <cstdint>

#include "platform/dos/dos_calls.h"
#include "platform/dos/measure.h"

// main, called by its symbol: C++ lets no function call main by name.
int ProgramMain(int argc, char** argv) asm("main");

extern "C" {
[[noreturn]] void ZdrStart();
std::uint16_t zdr_psp_segment;
extern void (*zdr_init_array_start[])();
extern void (*zdr_init_array_end[])();
}

// Interrupt handlers find the data segment here, in the code segment, since DS may be
// anything when they are called.
asm(R"(
  .section .text.zdr_entry,"ax",@progbits
  .code16
  .globl _start
_start:
  movw %ds, %dx
  movw %ss, %bx
  movw %bx, %ds
  movw %bx, %es
  movw %bx, %cs:zdr_data_segment
  movzwl %sp, %esp
  movw $zdr_bss_start, %di
  movw $zdr_bss_size, %cx
  xorb %al, %al
  cld
  rep stosb
  movw %dx, zdr_psp_segment
  calll ZdrStart
  .globl zdr_data_segment
zdr_data_segment:
  .word 0
  .code16gcc
)");

namespace {
constexpr std::uint16_t COMMAND_TAIL = 0x80;  // length byte, then the text, then CR
constexpr std::size_t TAIL_MAX = 126;
constexpr int MAX_ARGUMENTS = TAIL_MAX / 2 + 2;

char tail[TAIL_MAX + 1];
char programName[] = "ZDRTOOL";
char* arguments[MAX_ARGUMENTS + 1];

std::uint8_t PspByte(std::uint16_t offset) {
  std::uint8_t value;
  asm volatile("movw %w1, %%fs\n\tmovb %%fs:(%w2), %b0"
               : "=q"(value)
               : "r"(zdr_psp_segment), "b"(offset)
               : "memory");
  return value;
}

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 0x20; }

// DOS hands over one text; the words between blanks become the arguments, as a C
// program's start-up makes them. The text ends at its length byte or at a CR.
int SplitCommandTail() {
  std::size_t length = PspByte(COMMAND_TAIL);
  if (length > TAIL_MAX) length = TAIL_MAX;
  for (std::size_t i = 0; i < length; ++i) {
    tail[i] = static_cast<char>(PspByte(static_cast<std::uint16_t>(COMMAND_TAIL + 1 + i)));
    if (tail[i] == '\r') length = i;
  }
  tail[length] = '\0';
  int count = 0;
  arguments[count++] = programName;
  for (std::size_t i = 0; i < length && count < MAX_ARGUMENTS;) {
    while (i < length && IsBlank(tail[i])) tail[i++] = '\0';
    if (i == length) break;
    arguments[count++] = tail + i;
    while (i < length && !IsBlank(tail[i])) ++i;
  }
  arguments[count] = nullptr;
  return count;
}
}  // namespace

extern "C" [[noreturn]] void ZdrStart() {
  StartMeasuring();
  for (void (**constructor)() = zdr_init_array_start; constructor != zdr_init_array_end;
       ++constructor)
    (*constructor)();
  const int argc = SplitCommandTail();
  const int status = ProgramMain(argc, arguments);
  ReportMeasurements(status);
  DosRegisters r;
  r.Ax = Service(EXIT, static_cast<std::uint8_t>(status));
  DosCall(r);
  __builtin_unreachable();
}
