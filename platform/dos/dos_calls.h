// The one way into DOS: int 21h with the registers it reads and writes. Every service the
// DOS host uses goes through DosCall; the data segment is DS and ES throughout the run, so
// a near pointer is the offset DOS wants in DX, SI or DI.
#pragma once

#include <cstdint>

struct DosRegisters {
  std::uint16_t Ax = 0;
  std::uint16_t Bx = 0;
  std::uint16_t Cx = 0;
  std::uint16_t Dx = 0;
  std::uint16_t Si = 0;
  std::uint16_t Di = 0;
};

// The offset of an object in the data segment, as a 16-bit register takes it.
inline std::uint16_t Near(const void* object) {
  return static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(object));
}

// Calls int 21h; true when DOS set the carry flag (then AX holds the DOS error number).
inline bool DosCall(DosRegisters& r) {
  bool carry = false;
  asm volatile("int $0x21"
               : "+a"(r.Ax), "+b"(r.Bx), "+c"(r.Cx), "+d"(r.Dx), "+S"(r.Si), "+D"(r.Di),
                 "=@ccc"(carry)
               :
               : "memory");
  return carry;
}

// int 21h services, by the number in AH.
enum DosService : std::uint8_t {
  INPUT_STATUS = 0x0B,
  SET_DTA = 0x1A,
  SET_VECTOR = 0x25,
  CREATE = 0x3C,
  OPEN = 0x3D,
  CLOSE = 0x3E,
  READ = 0x3F,
  WRITE = 0x40,
  SEEK = 0x42,
  ATTRIBUTES = 0x43,
  IOCTL = 0x44,
  EXIT = 0x4C,
  FIND_FIRST = 0x4E,
  FIND_NEXT = 0x4F,
  FILE_DATE_TIME = 0x57,
  CREATE_NEW = 0x5B,
  LOCK_REGION = 0x5C,
  TRUE_NAME = 0x60,
  COMMIT = 0x68,
};

// DOS's answers that the host acts on itself rather than reports.
inline constexpr int DOS_NO_MORE_FILES = 18;  // find-first/find-next found nothing more
inline constexpr int DOS_FILE_EXISTS = 80;    // create-new found the name taken

inline constexpr std::uint16_t Service(DosService service, std::uint8_t al = 0) {
  return static_cast<std::uint16_t>((service << 8) | al);
}
