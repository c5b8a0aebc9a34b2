// zdr info: the master index's own fields and the file's size, for people or as one
// JSON object.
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
struct InfoRequest {
  LibraryChoice library;
  bool json = false;
};

// Both forms start from the same decoded title. JSON takes it unchanged, because JsonLine does its
// own escaping, while the text form passes it through Printable.
std::string InfoText(const zdr::IndexInfo& index, std::int64_t fileSize,
                     const InfoRequest& request) {
  const std::string title = Decoded(index.title, request.library.codepage);
  if (request.json) {
    std::string text;
    // The temporary JsonLine holds a reference to text and each Add returns that same object, so
    // the chain lasts until the statement ends. Keys come out in the order of the calls, and
    // Finish must be last, as it writes the closing brace and the line end.
    JsonLine(text)
        .Add("index_pos", index.index_pos)
        .Add("title", title)
        .Add("file_count", index.file_count)
        .Add("next_free", index.next_free)
        .Add("file_size", fileSize)
        .Finish();
    return text;
  }
  return "IndexPos:  " + std::to_string(index.index_pos) + "\n" + "Title:     " + Printable(title) +
         "\n" + "FileCount: " + std::to_string(index.file_count) + "\n" +
         "NextFree:  " + std::to_string(index.next_free) + "\n" +
         "File size: " + std::to_string(fileSize) + "\n";
}

ExitStatus RunInfo(const InfoRequest& request) {
  const std::optional<zdr::Library> library = OpenChosen("info", request.library, zdr::Mode::read);
  if (!library) return UNUSABLE;
  // The size is asked for apart from the index and can fail on its own, so it is settled before
  // anything is written to standard output.
  const zdr::Result<std::int64_t> size = library->file_size();
  if (!size) {
    Report("info", Describe(size.error()));
    return UNUSABLE;
  }
  // The text is built whole and then written; FinishOut is skipped once WriteOut has failed, and
  // either failure ends 2.
  if (!WriteOut(InfoText(library->index(), *size, request)) || !FinishOut()) {
    Report("info", "standard output: write error");
    return UNUSABLE;
  }
  return DONE;
}
}  // namespace

void AddInfoCommand(CLI::App& zdr, Subcommands& all) {
  // Shared with the lambda below, because parsing fills the fields and RunInfo reads them only
  // after this function has returned.
  auto request = std::make_shared<InfoRequest>();
  CLI::App* info =
      zdr.add_subcommand("info", "the title, file count, NextFree, IndexPos and file size");
  AddLibraryOptions(*info, request->library, true);
  info->add_flag("--json", request->json, "one JSON object");
  all.push_back({info, [request] { return RunInfo(*request); }});
}

}  // namespace zdr_cli
