// Code pages through glibc's iconv: code page N is iconv's "CPN", but for the Windows
// numbers of the ISO 8859 and KOI8 code pages, which iconv knows by those names.
#include <iconv.h>

#include <array>
#include <cerrno>

#include "libzdr/codepage_host.h"

namespace zdr {
namespace {

constexpr const char* kUtf8 = "UTF-8";

std::string IconvName(int codepage) {
  if (codepage >= 28591 && codepage <= 28606) return "ISO-8859-" + std::to_string(codepage - 28590);
  if (codepage == 20866) return "KOI8-R";
  if (codepage == 21866) return "KOI8-U";
  return "CP" + std::to_string(codepage);
}

// iconv_open's handle, closed with its owner.
class Conversion {
 public:
  Conversion(const std::string& to, const std::string& from)
      : handle_(iconv_open(to.c_str(), from.c_str())) {}
  Conversion(const Conversion&) = delete;
  Conversion& operator=(const Conversion&) = delete;
  ~Conversion() {
    if (opened()) iconv_close(handle_);
  }

  bool opened() const { return handle_ != reinterpret_cast<iconv_t>(-1); }

  // Converts from `in` into `out`, moving both on; false when iconv stopped early (at a
  // byte it cannot convert, or a cut-off character) other than for room.
  bool Convert(const char*& in, std::size_t& in_left, std::string& out) {
    std::array<char, 256> room{};
    for (;;) {
      char* in_at = const_cast<char*>(in);  // iconv's old signature; it only reads
      char* out_at = room.data();
      std::size_t out_left = room.size();
      const std::size_t status =
          iconv(handle_, in ? &in_at : nullptr, &in_left, &out_at, &out_left);
      const int error = errno;
      if (in) in = in_at;
      out.append(room.data(), static_cast<std::size_t>(out_at - room.data()));
      if (status != static_cast<std::size_t>(-1)) return true;
      if (error != E2BIG) return false;
    }
  }

  // Back to the initial shift state, with the bytes that take it there appended.
  bool Reset(std::string& out) {
    const char* none = nullptr;
    std::size_t zero = 0;
    return Convert(none, zero, out);
  }

 private:
  iconv_t handle_;
};

class IconvCodepage final : public HostCodepage {
 public:
  explicit IconvCodepage(std::string name) : name_(std::move(name)), decoder_(kUtf8, name_) {}

  bool opened() const { return decoder_.opened(); }

  std::size_t DecodeSome(std::span<const unsigned char> bytes, std::string& utf8) override {
    std::string ignored;
    decoder_.Reset(ignored);
    const char* in = reinterpret_cast<const char*>(bytes.data());
    std::size_t in_left = bytes.size();
    decoder_.Convert(in, in_left, utf8);
    return bytes.size() - in_left;
  }

  std::optional<std::string> EncodeOne(std::string_view character) override {
    if (!encoder_) encoder_ = std::make_unique<Conversion>(name_, kUtf8);
    if (!encoder_->opened()) return std::nullopt;
    std::string bytes;
    const char* in = character.data();
    std::size_t in_left = character.size();
    // Each character's bytes start and end in the initial shift state, so that any
    // sequence of them reads back.
    if (!encoder_->Reset(bytes) || !encoder_->Convert(in, in_left, bytes) || in_left != 0 ||
        !encoder_->Reset(bytes)) {
      return std::nullopt;
    }
    return bytes;
  }

 private:
  std::string name_;
  Conversion decoder_;
  std::unique_ptr<Conversion> encoder_;
};

}  // namespace

std::unique_ptr<HostCodepage> HostCodepage::Open(int codepage) {
  if (codepage <= 3) return nullptr;
  auto host = std::make_unique<IconvCodepage>(IconvName(codepage));
  if (!host->opened()) return nullptr;
  return host;
}

}  // namespace zdr
