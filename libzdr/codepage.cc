// Code page conversion as every host does it: a byte without a character becomes
// U+FFFD and the reading goes on, and a character is written only when its bytes read
// back as that character.
#include "zdr/codepage.h"

#include <algorithm>

#include "libzdr/codepage_host.h"
#include "libzdr/utf8.h"

namespace zdr {
namespace {

using Bytes = std::span<const unsigned char>;

std::string DecodeWith(HostCodepage& host, Bytes bytes) {
  std::string text;
  while (!bytes.empty()) {
    bytes = bytes.subspan(host.DecodeSome(bytes, text));
    if (bytes.empty()) break;
    text.append(utf8::kReplacement);
    bytes = bytes.subspan(1);
  }
  return text;
}

Bytes AsBytes(std::string_view text) {
  return {reinterpret_cast<const unsigned char*>(text.data()), text.size()};
}

// Whether `bytes` read back as exactly `character`, and as nothing more.
bool ReadsBackAs(HostCodepage& host, std::string_view bytes, std::string_view character) {
  std::string text;
  return host.DecodeSome(AsBytes(bytes), text) == bytes.size() && text == character;
}

// The DOS and Windows code pages whose bytes 0x20-0x7E are those ASCII characters, so
// that a name or title of those bytes alone (nearly every one) is its own UTF-8 without
// starting the host's converter, which is most of a short listing's time. Code pages
// that move any of them (Arabic 864's percent sign, the EBCDIC ones) are not here, nor
// those a host may lack (858 under Wine), so each one here is one every host converts.
bool KeepsPrintableAscii(int codepage) {
  switch (codepage) {
    case 437:
    case 850:
    case 852:
    case 855:
    case 857:
    case 860:
    case 861:
    case 862:
    case 863:
    case 865:
    case 866:
    case 869:
    case 1250:
    case 1251:
    case 1252:
    case 1253:
    case 1254:
    case 1255:
    case 1256:
    case 1257:
    case 1258:
      return true;
    default:
      return false;
  }
}

bool PrintableAsciiOnly(std::span<const std::byte> bytes) {
  return std::all_of(bytes.begin(), bytes.end(),
                     [](std::byte b) { return b >= std::byte{0x20} && b <= std::byte{0x7E}; });
}

Encoded Refusal(EncodeError error, std::size_t at) {
  Encoded refused;
  refused.error = error;
  refused.at = at;
  return refused;
}

}  // namespace

bool codepage_known(int codepage) { return HostCodepage::Open(codepage) != nullptr; }

std::optional<std::string> decode(std::span<const std::byte> bytes, int codepage) {
  if (PrintableAsciiOnly(bytes) && KeepsPrintableAscii(codepage))
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  const std::unique_ptr<HostCodepage> host = HostCodepage::Open(codepage);
  if (!host) return std::nullopt;
  return DecodeWith(*host, {reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()});
}

std::optional<std::string> decode(std::string_view bytes, int codepage) {
  return decode(std::as_bytes(std::span(bytes.data(), bytes.size())), codepage);
}

Encoded encode(std::string_view text, int codepage) {
  const std::unique_ptr<HostCodepage> host = HostCodepage::Open(codepage);
  if (!host) return Refusal(EncodeError::unknown_codepage, 0);
  Encoded encoded;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t length = utf8::CharacterLength(text.substr(at));
    if (length == 0) return Refusal(EncodeError::invalid_utf8, at);
    const std::string_view character = text.substr(at, length);
    const std::optional<std::string> bytes = host->EncodeOne(character);
    if (!bytes || bytes->empty() || !ReadsBackAs(*host, *bytes, character)) {
      return Refusal(EncodeError::not_in_codepage, at);
    }
    encoded.bytes += *bytes;
    at += length;
  }
  return encoded;
}

}  // namespace zdr
