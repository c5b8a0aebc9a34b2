// snprintf for the tool's own formats: %d, %u, %x and %X with a width and the 0 flag,
// %s, %c and %%. The C library's would need the 32-bit libc, which cannot run in real
// mode.
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace {
// Length counts each character offered, stored or not, so the caller learns how long the full text
// would have been.
struct Output {
  char* Buffer;
  std::size_t Room;
  std::size_t Length = 0;
  void Put(char c) {
    // Holds back one byte for the terminator; adding on the left keeps a Room of 0 from wrapping
    // around.
    if (Length + 1 < Room) Buffer[Length] = c;
    ++Length;
  }
};

void PutNumber(Output& out, std::uint32_t value, bool negative, unsigned base, bool upper,
               int width, char pad) {
  // Digits come out lowest first and are put in reverse; 32 bits need at most 10 in decimal.
  char digits[12];
  int count = 0;
  do {
    const unsigned digit = value % base;
    digits[count++] =
        static_cast<char>(digit < 10 ? '0' + digit : (upper ? 'A' : 'a') + digit - 10);
    value /= base;
  } while (value != 0);
  const int length = count + (negative ? 1 : 0);
  // The sign goes before zeros but after blanks: -5 in width 4 gives "-005" or "  -5".
  if (negative && pad == '0') out.Put('-');
  for (int i = length; i < width; ++i) out.Put(pad);
  if (negative && pad != '0') out.Put('-');
  while (count > 0) out.Put(digits[--count]);
}
}  // namespace

extern "C" int vsnprintf(char* buffer, std::size_t size, const char* format, va_list args) {
  Output out{buffer, size};
  for (const char* f = format; *f != '\0'; ++f) {
    if (*f != '%') {
      out.Put(*f);
      continue;
    }
    ++f;
    const char pad = *f == '0' ? '0' : ' ';
    if (*f == '0') ++f;
    int width = 0;
    while (*f >= '0' && *f <= '9') width = width * 10 + (*f++ - '0');
    while (*f == 'l' || *f == 'h' || *f == 'z') ++f;
    switch (*f) {
      case 'd':
      case 'i': {
        const int value = va_arg(args, int);
        const bool negative = value < 0;
        // Negated as unsigned, since the lowest int, -2147483648, has no positive int counterpart.
        const auto magnitude =
            negative ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
        PutNumber(out, magnitude, negative, 10, false, width, pad);
        break;
      }
      case 'u':
        PutNumber(out, va_arg(args, unsigned), false, 10, false, width, pad);
        break;
      case 'x':
      case 'X':
        PutNumber(out, va_arg(args, unsigned), false, 16, *f == 'X', width, pad);
        break;
      case 'c':
        out.Put(static_cast<char>(va_arg(args, int)));
        break;
      case 's':
        for (const char* s = va_arg(args, const char*); *s != '\0'; ++s) out.Put(*s);
        break;
      case '\0':
        // A format ending in a lone % steps back, so the loop's increment lands on the terminator
        // again instead of passing it.
        --f;
        break;
      default:
        // Serves %% too, as an unknown letter prints as itself and takes no argument.
        out.Put(*f);
        break;
    }
  }
  // Cut text ends at the last byte: with size 8 and Length 10, index 7.
  if (size > 0) buffer[out.Length < size ? out.Length : size - 1] = '\0';
  return static_cast<int>(out.Length);
}

extern "C" int snprintf(char* buffer, std::size_t size, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int length = vsnprintf(buffer, size, format, args);
  va_end(args);
  return length;
}
