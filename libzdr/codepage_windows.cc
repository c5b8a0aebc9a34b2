// Code pages through the Windows API: MultiByteToWideChar and WideCharToMultiByte, one
// character at a time so that each byte the code page has no character for is known.
#include <windows.h>

#include <array>

#include "libzdr/codepage_host.h"

namespace zdr {
namespace {

// UTF-16 to UTF-8, refusing what is no text (a lone surrogate).
std::optional<std::string> Utf8From(const wchar_t* wide, int count) {
  std::array<char, 16> room{};
  const int length = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide, count, room.data(),
                                         static_cast<int>(room.size()), nullptr, nullptr);
  if (length <= 0) return std::nullopt;
  return std::string(room.data(), static_cast<std::size_t>(length));
}

class WindowsCodepage final : public HostCodepage {
 public:
  WindowsCodepage(UINT codepage, bool double_byte)
      : codepage_(codepage), double_byte_(double_byte) {}

  std::size_t DecodeSome(std::span<const unsigned char> bytes, std::string& utf8) override {
    std::size_t at = 0;
    while (at < bytes.size()) {
      const std::size_t length = CharacterLength(bytes.subspan(at));
      std::optional<std::string> character = DecodeOne(bytes.subspan(at, length));
      if (!character) break;
      utf8 += *character;
      at += length;
    }
    return at;
  }

  std::optional<std::string> EncodeOne(std::string_view character) override {
    std::array<wchar_t, 4> wide{};
    const int wide_length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, character.data(),
                                                static_cast<int>(character.size()), wide.data(),
                                                static_cast<int>(wide.size()));
    if (wide_length <= 0) return std::nullopt;
    std::array<char, 8> room{};
    BOOL used_default = FALSE;
    const int length =
        WideCharToMultiByte(codepage_, WC_NO_BEST_FIT_CHARS, wide.data(), wide_length, room.data(),
                            static_cast<int>(room.size()), nullptr, &used_default);
    if (length <= 0 || used_default) return std::nullopt;
    return std::string(room.data(), static_cast<std::size_t>(length));
  }

 private:
  // How many bytes the character at the start of `bytes` takes: two for a lead byte of
  // a double-byte code page with a byte after it, else one.
  std::size_t CharacterLength(std::span<const unsigned char> bytes) const {
    if (double_byte_ && bytes.size() >= 2 && IsDBCSLeadByteEx(codepage_, bytes[0])) return 2;
    return 1;
  }

  std::optional<std::string> DecodeOne(std::span<const unsigned char> character) const {
    std::array<wchar_t, 4> wide{};
    const int length = MultiByteToWideChar(
        codepage_, MB_ERR_INVALID_CHARS, reinterpret_cast<const char*>(character.data()),
        static_cast<int>(character.size()), wide.data(), static_cast<int>(wide.size()));
    if (length <= 0) return std::nullopt;
    return Utf8From(wide.data(), length);
  }

  UINT codepage_;
  bool double_byte_;
};

}  // namespace

std::unique_ptr<HostCodepage> HostCodepage::Open(int codepage) {
  // 0-3 are the current code pages of the system or thread, which differ from one
  // machine to the next; a library's bytes need a fixed one.
  if (codepage <= 3) return nullptr;
  const auto number = static_cast<UINT>(codepage);
  CPINFO info{};
  if (!IsValidCodePage(number) || !GetCPInfo(number, &info) || info.MaxCharSize > 2) {
    return nullptr;
  }
  return std::make_unique<WindowsCodepage>(number, info.MaxCharSize == 2);
}

}  // namespace zdr
