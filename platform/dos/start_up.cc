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

// The program is i386 code from its first call on. Before any of it runs, the processor
// is asked with 8086 instructions alone, since an 80186 or 286 meets a 32-bit instruction
// with an interrupt it answers by returning to the same instruction, and an 8086 reads it
// as other instructions: FLAGS bits 12-15 read back set on an 8086 or 80186 whatever is
// written, clear on a 286 in real mode, and as written on a 386. Below a 386 one line
// goes to standard error (DOS never redirects it, so it reaches the screen) and the run
// ends with 254.
//
// Interrupt handlers find the data segment in the code segment (zdr_data_segment), since
// DS may be anything when they are called.
asm(R"(
  .section .text.zdr_entry,"ax",@progbits
  .code16
  .globl _start
_start:
  pushfw
  popw %ax
  movw %ax, %cx
  andw $0x0fff, %ax
  pushw %ax
  popfw
  pushfw
  popw %ax
  andw $0xf000, %ax
  cmpw $0xf000, %ax
  je zdr_below_386
  movw %cx, %ax
  orw $0xf000, %ax
  pushw %ax
  popfw
  pushfw
  popw %ax
  pushw %cx
  popfw
  testw $0xf000, %ax
  jnz zdr_processor_checked
zdr_below_386:
  pushw %cs
  popw %ds
  movw $0x4000, %ax
  movw $2, %bx
  movw $zdr_processor_refusal_end - zdr_processor_refusal, %cx
  movw $zdr_processor_refusal, %dx
  int $0x21
  movw $0x4cfe, %ax
  int $0x21
  .globl zdr_processor_checked
zdr_processor_checked:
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
zdr_processor_refusal:
  .ascii "zdrtool needs an 80386 or later.\r\n"
zdr_processor_refusal_end:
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
