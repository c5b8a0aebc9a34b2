// IndexPos from text: zdrtool's reading of its index argument, with "0x" taken as its "$".
#include "zdr/index_pos.h"

#include <string>

#include "library/index_argument.h"

namespace zdr {
namespace {
// The text with a "0x" or "0X" after the blanks and the sign written as "$", zdrtool's
// hex mark; anything else unchanged.
std::string WithDollarForHex(std::string_view text) {
  std::size_t at = text.find_first_not_of(' ');
  if (at == std::string_view::npos) return std::string(text);
  if (text[at] == '+' || text[at] == '-') ++at;
  const std::string_view mark = text.substr(at, 2);
  if (mark != "0x" && mark != "0X") return std::string(text);
  return std::string(text.substr(0, at)) + "$" + std::string(text.substr(at + 2));
}
}  // namespace

std::optional<std::int64_t> parse_index_pos(std::string_view text) {
  const std::optional<std::int32_t> value = ParseIndexArgument(WithDollarForHex(text));
  if (!value) return std::nullopt;
  return *value;
}

}  // namespace zdr
