// The C library's memory and string functions that the compiler and libstdc++'s headers
// call, for the small model: every pointer is an offset in the one data segment, which
// is both DS and ES, so the string instructions work on them as they are.
#include <cstddef>
#include <cstdint>

namespace {
std::uint16_t Offset(const void* p) {
  return static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(p));
}
}  // namespace

extern "C" {
void* memcpy(void* to, const void* from, std::size_t count) {
  std::uint16_t di = Offset(to), si = Offset(from), cx = static_cast<std::uint16_t>(count);
  asm volatile("cld\n\trep movsb" : "+D"(di), "+S"(si), "+c"(cx) : : "memory");
  return to;
}

void* memmove(void* to, const void* from, std::size_t count) {
  if (to <= from || static_cast<const char*>(from) + count <= to) return memcpy(to, from, count);
  // Overlapping with the target above the source: copied from the last byte down.
  std::uint16_t di = static_cast<std::uint16_t>(Offset(to) + count - 1);
  std::uint16_t si = static_cast<std::uint16_t>(Offset(from) + count - 1);
  std::uint16_t cx = static_cast<std::uint16_t>(count);
  asm volatile("std\n\trep movsb\n\tcld" : "+D"(di), "+S"(si), "+c"(cx) : : "memory");
  return to;
}

void* memset(void* to, int value, std::size_t count) {
  std::uint16_t di = Offset(to), cx = static_cast<std::uint16_t>(count);
  asm volatile("cld\n\trep stosb"
               : "+D"(di), "+c"(cx)
               : "a"(static_cast<std::uint8_t>(value))
               : "memory");
  return to;
}

int memcmp(const void* a, const void* b, std::size_t count) {
  const auto* x = static_cast<const unsigned char*>(a);
  const auto* y = static_cast<const unsigned char*>(b);
  for (std::size_t i = 0; i < count; ++i)
    if (x[i] != y[i]) return x[i] < y[i] ? -1 : 1;
  return 0;
}

std::size_t strlen(const char* text) {
  std::size_t length = 0;
  while (text[length] != '\0') ++length;
  return length;
}

void* memchr(const void* where, int value, std::size_t count) {
  const auto* p = static_cast<const unsigned char*>(where);
  for (std::size_t i = 0; i < count; ++i)
    if (p[i] == static_cast<unsigned char>(value)) return const_cast<unsigned char*>(p + i);
  return nullptr;
}

char* strrchr(const char* text, int value) {
  const char* last = nullptr;
  for (;; ++text) {
    if (*text == static_cast<char>(value)) last = text;
    if (*text == '\0') return const_cast<char*>(last);
  }
}
}
