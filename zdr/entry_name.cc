// Encoding a typed entry name in the library's code page.
#include "zdr/entry_name.h"

#include "zdr/codepage.h"
#include "zdr/diagnostics.h"

namespace zdr_cli {

// On failure the message is already written when nothing is returned, so a caller has only to
// choose its exit status.
std::optional<std::string> StoredName(const std::string& command, const std::string& what,
                                      const std::string& name, int codepage) {
  const zdr::Encoded stored = zdr::encode(name, codepage);
  if (stored) return stored.bytes;
  // Any error but invalid_utf8 is worded as a character the code page lacks; a new kind of
  // EncodeError would need its own words here.
  const std::string why = stored.error == zdr::EncodeError::invalid_utf8
                              ? "is not UTF-8"
                              : "has a character code page " + std::to_string(codepage) + " lacks";
  Report(command, what + ": the name " + name + " " + why + " (--codepage chooses another)");
  return std::nullopt;
}

// This only builds the text and tests nothing; the caller has already found the name refused.
std::string NameRule(const std::string& name) {
  return "the name " + name +
         " does not fit an entry: at most 8 characters, a dot and at most 3 more, none of"
         " space . \" / \\ [ ] : | < > + = ; , * ? or a control character before the dot";
}

}  // namespace zdr_cli
