// zdr ls: the entries of a library, one line each for people, as JSON lines for
// programs, or as NUL-separated names for xargs -0.
#include <CLI/CLI.hpp>
#include <memory>

#include "zdr/commands.h"
#include "zdr/diagnostics.h"
#include "zdr/json_line.h"
#include "zdr/library_choice.h"
#include "zdr/output.h"
#include "zdr/text_fields.h"

namespace zdr_cli {
namespace {
// Lists a library's entries in one of three forms: padded columns, JSON lines or NUL-ended names.
// Parsing fills a request shared with the closure AddLsCommand registers; that closure calls
// RunLs, which opens the library for reading and has Listing gather the text of every entry in one
// string. Only then is it written, so a library that does not open leaves standard output empty.
struct LsRequest {
  LibraryChoice library;
  bool long_form = false;
  bool json = false;
  bool nul = false;
};

constexpr std::size_t NAME_COLUMN = 12;  // "NAME.EXT" at its longest

// Control characters become ? before padding, so a stored name cannot break the line. Nothing is
// cut: slot 7 is padded to three columns, while slot 1234 takes four and pushes the rest right.
std::string PlainLine(const zdr::Entry& entry, bool longForm, int codepage) {
  constexpr std::size_t SLOT_COLUMN = 3, NUMBER_COLUMN = 10;
  std::string line = Right(entry.slot, SLOT_COLUMN) + "  " +
                     Padded(Printable(DecodedFilename(entry, codepage)), NAME_COLUMN) + " " +
                     Right(entry.size, NUMBER_COLUMN);
  if (longForm) line += " " + Right(entry.offset, NUMBER_COLUMN);
  return line + " " + Right(entry.position, NUMBER_COLUMN) + "\n";
}

void AppendJsonEntry(std::string& text, const zdr::Entry& entry, int codepage) {
  const std::string name = Decoded(entry.raw_name, codepage);
  const std::string ext = Decoded(entry.raw_ext, codepage);
  JsonLine(text)
      .Add("slot", entry.slot)
      .Add("name", name)
      .Add("ext", ext)
      .Add("filename", ext.empty() ? name : name + "." + ext)
      .Add("raw_name", Hex(entry.raw_name))
      .Add("raw_ext", Hex(entry.raw_ext))
      .Add("offset", entry.offset)
      .Add("size", entry.size)
      .Add("position", entry.position)
      .Finish();
}

std::string Listing(const zdr::Library& library, const LsRequest& request) {
  const int codepage = request.library.codepage;
  std::string text;
  // Readers of the JSON and NUL forms would take a title for a record, so only the plain form has
  // one; -l changes nothing in the other two.
  if (request.long_form && !request.json && !request.nul)
    text = "Title: " + Printable(Decoded(library.index().title, codepage)) + "\n";
  const std::vector<zdr::Entry> entries = library.entries();
  constexpr std::size_t LINE_ROOM = 192;  // about a JSON line's length, the longest form
  text.reserve(text.size() + entries.size() * LINE_ROOM);
  for (const zdr::Entry& entry : entries) {
    if (request.json) {
      AppendJsonEntry(text, entry, codepage);
    } else if (request.nul) {
      text += DecodedFilename(entry, codepage);
      // Appended as a char, since the literal "\0" would be read as an empty C string and add
      // nothing.
      text += '\0';
    } else {
      text += PlainLine(entry, request.long_form, codepage);
    }
  }
  return text;
}

ExitStatus RunLs(const LsRequest& request) {
  const std::optional<zdr::Library> library = OpenChosen("ls", request.library, zdr::Mode::read);
  if (!library) return UNUSABLE;
  // The write may only fill the C library's buffer, so a full disk can first show at the flush;
  // both must succeed.
  if (!WriteOut(Listing(*library, request)) || !FinishOut()) {
    Report("ls", "standard output: write error");
    return UNUSABLE;
  }
  return DONE;
}
}  // namespace

void AddLsCommand(CLI::App& zdr, Subcommands& all) {
  auto request = std::make_shared<LsRequest>();
  CLI::App* ls = zdr.add_subcommand("ls", "list the entries: slot, name, size, position");
  AddLibraryOptions(*ls, request->library, true);
  CLI::Option* json =
      ls->add_flag("--json", request->json, "one JSON object per entry, one per line");
  CLI::Option* nul = ls->add_flag("-0,--null", request->nul, "names alone, each ended by NUL");
  ls->add_flag("-l,--long", request->long_form, "the offset too, and the title first");
  // Both flags on one line are a parse error, so Listing never gets a request with both set.
  json->excludes(nul);
  all.push_back({ls, [request] { return RunLs(*request); }});
}

}  // namespace zdr_cli
