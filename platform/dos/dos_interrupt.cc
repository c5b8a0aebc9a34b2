// The int 23h handler raises the Ctrl-C flag and returns, so DOS goes on with the call it
// was in; the tool looks at the flag between its steps. The int 24h handler answers
// "fail" where DOS allows it (else "ignore"), so a drive that is not ready or a write
// fault comes back to the call as an error instead of an Abort, Retry, Fail prompt; it
// keeps the device's error code for that error.
#include "platform/dos/dos_interrupt.h"

#include "platform/dos/dos_calls.h"

extern "C" {
volatile std::uint8_t zdr_ctrl_c_came;
volatile std::uint8_t zdr_critical_code;
volatile std::uint8_t zdr_critical_came;
void ZdrCtrlCHandler();
void ZdrCriticalErrorHandler();
}

// Both run with DS as the interrupted code left it; the data segment is kept in the code
// segment by the start-up code.
asm(R"(
  .section .text.zdr_handlers,"ax",@progbits
  .code16
ZdrCtrlCHandler:
  pushw %ds
  pushw %ax
  movw %cs:zdr_data_segment, %ax
  movw %ax, %ds
  movb $1, zdr_ctrl_c_came
  popw %ax
  popw %ds
  iret
ZdrCriticalErrorHandler:
  pushw %ds
  pushw %bx
  movw %cs:zdr_data_segment, %bx
  movw %bx, %ds
  movw %di, %bx
  movb %bl, zdr_critical_code
  movb $1, zdr_critical_came
  popw %bx
  popw %ds
  movb $3, %al
  testb $0x08, %ah
  jnz 1f
  movb $0, %al
1:
  iret
  .code16gcc
)");

namespace {
constexpr std::uint16_t FAILED_BY_CRITICAL_ERROR = 83;
constexpr int CRITICAL_ERROR_BASE = 150;
constexpr std::uint8_t CTRL_C_VECTOR = 0x23;
constexpr std::uint8_t CRITICAL_ERROR_VECTOR = 0x24;

// Points a vector at a handler in the code segment: int 21h 25h takes it in DS:DX.
void SetVector(std::uint8_t vector, void (*handler)()) {
  DosRegisters r;
  r.Ax = Service(SET_VECTOR, vector);
  r.Dx = static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(handler));
  asm volatile("pushw %%ds\n\tpushw %%cs\n\tpopw %%ds\n\tint $0x21\n\tpopw %%ds"
               :
               : "a"(r.Ax), "d"(r.Dx)
               : "memory");
}
}  // namespace

void InstallDosHandlers() {
  SetVector(CTRL_C_VECTOR, ZdrCtrlCHandler);
  SetVector(CRITICAL_ERROR_VECTOR, ZdrCriticalErrorHandler);
}

bool DosCtrlCame() { return zdr_ctrl_c_came != 0; }

void RaiseCtrlC() { zdr_ctrl_c_came = 1; }

int DosErrorOf(std::uint16_t error) {
  if (error == FAILED_BY_CRITICAL_ERROR && zdr_critical_came) {
    zdr_critical_came = 0;
    return CRITICAL_ERROR_BASE + zdr_critical_code;
  }
  return error;
}
