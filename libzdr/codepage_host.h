// The host's half of code page conversion: iconv on Linux (codepage_iconv.cc), the
// Windows API on Windows (codepage_windows.cc). Everything the two must agree on (what a
// byte without a character becomes, what a refused character is) lives in codepage.cc.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace zdr {

// One code page, opened for the conversions of one call (so never shared by threads).
class HostCodepage {
 public:
  // The code page, or nothing when the host does not convert it.
  static std::unique_ptr<HostCodepage> Open(int codepage);

  HostCodepage() = default;
  HostCodepage(const HostCodepage&) = delete;
  HostCodepage& operator=(const HostCodepage&) = delete;
  virtual ~HostCodepage() = default;

  // Appends to `utf8` the text of the longest run of whole characters at the start of
  // `bytes`, and returns how many bytes that run took: fewer than all when the bytes go
  // on with a byte that starts no character, or with a character cut off at the end.
  virtual std::size_t DecodeSome(std::span<const unsigned char> bytes, std::string& utf8) = 0;

  // The code page's bytes for `character` (one well-formed UTF-8 character), or nothing
  // when the host has none for it. Best fits may come back: the caller reads them back.
  virtual std::optional<std::string> EncodeOne(std::string_view character) = 0;
};

}  // namespace zdr
