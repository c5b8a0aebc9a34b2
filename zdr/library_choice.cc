// The library options of the subcommands and the opening of the library they name.
#include "zdr/library_choice.h"

#include <CLI/CLI.hpp>

#include "zdr/auto_position.h"
#include "zdr/codepage.h"
#include "zdr/diagnostics.h"
#include "zdr/file_path.h"
#include "zdr/index_pos.h"

namespace zdr_cli {
namespace {
// Refuses a code page this host cannot convert before any work starts.
std::string KnownCodepage(const std::string& text) {
  int codepage = 0;
  // stoi throws when the text has no number at its start or one too large for an int; both get the
  // same answer as trailing characters.
  try {
    std::size_t used = 0;
    codepage = std::stoi(text, &used);
    // stoi stops at the first character that is no digit: "437x" gives 437 with used = 3 against a
    // size of 4, and is refused.
    if (used != text.size()) return "not a code page number: " + text;
  } catch (const std::exception&) {
    return "not a code page number: " + text;
  }
  if (!zdr::codepage_known(codepage)) return "code page " + text + " is not known here";
  return {};
}

// An empty string tells CLI11 that the value is accepted; any other text is the error shown.
// "auto" passes only where the subcommand allows it, and otherwise has to parse as a position like
// any other word.
std::string ValidPosition(const std::string& text, bool automatic) {
  if (automatic && text == "auto") return {};
  if (zdr::parse_index_pos(text)) return {};
  return "not an IndexPos (a decimal number, or hex after 0x or $" +
         std::string(automatic ? ", or auto" : "") + "): " + text;
}
}  // namespace

// CLI11 keeps a reference to codepage and writes it during parsing, so the variable must outlive
// this call.
void AddCodepageOption(CLI::App& command, int& codepage) {
  command.add_option("--codepage", codepage, "code page of the stored names and title")
      ->type_name("CP")
      ->default_val(437)
      ->check(CLI::Validator(KnownCodepage, ""));
}

// default_str sets only what the help shows; without the option, choice.at keeps the value it
// already had, so the two must agree.
void AddLibraryOptions(CLI::App& command, LibraryChoice& choice, bool automatic) {
  command
      .add_option("-p,--at", choice.at,
                  automatic ? "IndexPos: decimal, 0x or $ hex, or auto to find it"
                            : "IndexPos: decimal, 0x or $ hex")
      ->type_name("POS")
      ->default_str("0")
      ->check(CLI::Validator(
          [automatic](const std::string& text) { return ValidPosition(text, automatic); }, ""));
  AddCodepageOption(command, choice.codepage);
  command.add_option("LIB", choice.path, "the library file")->required();
}

std::optional<zdr::Library> OpenChosen(const std::string& command, const LibraryChoice& choice,
                                       zdr::Mode mode, bool create) {
  zdr::OpenOptions options;
  options.mode = mode;
  options.create_if_missing = create;
  // Only subcommands that passed automatic as true to AddLibraryOptions let this word through.
  if (choice.at == "auto") {
    const std::optional<std::int64_t> found = FoundPosition(command, choice);
    if (!found) return std::nullopt;
    options.index_pos = *found;
  } else {
    // ValidPosition ran the same parser on this text, so there is a value to take; a choice.at set
    // in another way must parse too.
    options.index_pos = *zdr::parse_index_pos(choice.at);  // checked when it was read
  }
  zdr::Result<zdr::Library> opened = zdr::Library::open(FilePath(choice.path), options);
  if (!opened) {
    Report(command, Describe(opened.error()));
    return std::nullopt;
  }
  return std::move(opened).value();
}

}  // namespace zdr_cli
