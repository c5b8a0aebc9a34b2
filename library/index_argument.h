// The index argument: a signed decimal number, or "$" and up to eight significant
// hexadecimal digits read as a 32-bit two's-complement pattern.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// The value of the argument, or nothing when it is not a valid index.
std::optional<std::int32_t> ParseIndexArgument(std::string_view text);
