// Little-endian integers stored as plain bytes, so a record that holds them has the
// same bytes on every host and no alignment of its own.
#pragma once

#include <cstdint>

struct LeU16 {
  std::uint8_t Bytes[2] = {};

  std::uint16_t Get() const { return static_cast<std::uint16_t>(Bytes[0] | (Bytes[1] << 8)); }
  void Set(std::uint16_t v) {
    Bytes[0] = static_cast<std::uint8_t>(v);
    Bytes[1] = static_cast<std::uint8_t>(v >> 8);
  }
};

struct LeI32 {
  std::uint8_t Bytes[4] = {};

  std::int32_t Get() const {
    const std::uint32_t u =
        static_cast<std::uint32_t>(Bytes[0]) | (static_cast<std::uint32_t>(Bytes[1]) << 8) |
        (static_cast<std::uint32_t>(Bytes[2]) << 16) | (static_cast<std::uint32_t>(Bytes[3]) << 24);
    return static_cast<std::int32_t>(u);  // two's complement by definition in C++20
  }
  void Set(std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) Bytes[i] = static_cast<std::uint8_t>(u >> (8 * i));
  }
};

static_assert(sizeof(LeU16) == 2 && alignof(LeU16) == 1);
static_assert(sizeof(LeI32) == 4 && alignof(LeI32) == 1);

// Positions add up in 32 bits and wrap, as they do on the 16-bit machine the format
// was made for; done unsigned so the wrap is defined.
inline std::int32_t Add32(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
