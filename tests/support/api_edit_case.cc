// The API edits' cases, and the library read back by zdrtool as one of its states.
#include "support/api_edit_case.h"

#include <stdexcept>

#include "support/temp_dir.h"
#include "support/tool_run.h"

namespace fs = std::filesystem;

namespace {
constexpr char OTHER_DATA = 'P';  // what lies in front of a library at IndexPos > 0

const std::vector<StoredFile> BEFORE = {{"OLD1.TXT", PatternBytes(1300, 61)},
                                        {"OLD2.BIN", PatternBytes(500, 62)},
                                        {"OLD3.DAT", PatternBytes(2100, 63)}};
// New data the file layer writes behind in two parts and in three (its buffer holds
// 256 KiB on the POSIX host), and in one.
const std::string ADDED_BYTES = PatternBytes(300 * 1024 + 5, 64);
// 614477 bytes make two full buffers of 262144 and 90189 more, so three parts. ADDED_BYTES has
// 307205, one full buffer and 45061 more, so two.
const std::string SOURCE_FILE = PatternBytes(600 * 1024 + 77, 65);
const std::string REPLACEMENT = PatternBytes(4100, 66);
const std::string LATE_BYTES = PatternBytes(700, 67);

std::vector<StoredFile> With(std::vector<StoredFile> entries, const StoredFile& last) {
  entries.push_back(last);
  return entries;
}

std::string Pos(const LibraryPlace& place) { return std::to_string(place.IndexPos); }
}  // namespace

const std::vector<StoredFile>& EntriesBefore() { return BEFORE; }

// Hands out a reference, in the second case into `edit` itself, so the edit must outlive its use.
// The compact case gives OLD2.BIN and OLD3.DAT; an edit with Prepare set must fill Before too, or
// the library is taken to start empty.
const std::vector<StoredFile>& EntriesBefore(const ApiEdit& edit) {
  return edit.Prepare.empty() ? BEFORE : edit.Before;
}

const std::vector<ApiEdit>& ApiEdits() {
  // Built on the first call from BEFORE and the byte constants above, so that call must come after
  // this file's globals are constructed. The in/ paths in Args name files that PrepareLibrary()
  // writes, and the two have to change together.
  static const std::vector<ApiEdit> edits = {
      {"add bytes",
       "AddBytes",
       {"add-bytes", "NEW.DAT", "in/new.data"},
       With(BEFORE, {"NEW.DAT", ADDED_BYTES}),
       false},
      {"add a file",
       "AddFile",
       {"add-file", "in/SRC.TXT"},
       With(BEFORE, {"SRC.TXT", SOURCE_FILE}),
       true},
      {"replace the middle entry's data",
       "Replace",
       {"replace", "OLD2.BIN", "in/replacement.data"},
       {BEFORE[0], {"OLD2.BIN", REPLACEMENT}, BEFORE[2]},
       false},
      {"remove the middle entry", "Remove", {"remove", "OLD2.BIN"}, {BEFORE[0], BEFORE[2]}, false},
      {"rename the middle entry",
       "Rename",
       {"rename", "OLD2.BIN", "NEWNAME.BIN"},
       {BEFORE[0], {"NEWNAME.BIN", BEFORE[1].Bytes}, BEFORE[2]},
       false},
      // The first entry removed leaves a hole at the front, so the other two move (their
      // bytes through the host's copy, from the old file to the new one).
      {"compact after the first entry was removed",
       "Compact",
       {"compact"},
       {BEFORE[1], BEFORE[2]},
       true,
       {"remove", "OLD1.TXT"},
       {BEFORE[1], BEFORE[2]},
       true,
       true},
  };
  return edits;
}

const std::vector<LibraryPlace>& LibraryPlaces() {
  static const std::vector<LibraryPlace> places = {
      {"a library zdrtool made, IndexPos 0", "At0", 0},
      {"a library zdrtool made behind other data, IndexPos 5000", "Behind5000", 5000},
  };
  return places;
}

void PrepareLibrary(const fs::path& dir, const LibraryPlace& place) {
  // The filler must be there before the first add, which then works behind its 5000 bytes. At 0 no
  // file is written and zdrtool creates the library itself.
  if (place.IndexPos > 0)
    WriteBytes(dir / API_LIBRARY,
               std::string(static_cast<std::size_t>(place.IndexPos), OTHER_DATA));
  // One run per entry, in BEFORE's order, which the expected slot order rests on. The tool is
  // given the bare file name, the same name x is later asked for.
  for (const StoredFile& entry : BEFORE) {
    WriteBytes(dir / entry.Name, entry.Bytes);
    const ToolRun added = RunTool(dir, {"a", API_LIBRARY, Pos(place), entry.Name});
    if (added.Status != 0) throw std::runtime_error("zdrtool a failed: " + added.Out);
    fs::remove(dir / entry.Name);
  }
  fs::create_directory(dir / "in");
  WriteBytes(dir / "in" / "new.data", ADDED_BYTES);
  WriteBytes(dir / "in" / "SRC.TXT", SOURCE_FILE);
  WriteBytes(dir / "in" / "replacement.data", REPLACEMENT);
  WriteBytes(dir / LATE_FILE, LATE_BYTES);
}

void PrepareLibrary(const fs::path& dir, const LibraryPlace& place, const ApiEdit& edit) {
  PrepareLibrary(dir, place);
  if (edit.Prepare.empty()) return;
  std::vector<std::string> args = {API_LIBRARY, Pos(place)};
  args.insert(args.end(), edit.Prepare.begin(), edit.Prepare.end());
  RunOptions options;
  // RunTool now starts the driver in place of zdrtool, with for example EDITED.LIB 5000 remove
  // OLD1.TXT.
  options.Program = ZDR_API_EDIT_PATH;
  const ToolRun prepared = RunTool(dir, args, options);
  if (prepared.Status != 0) throw std::runtime_error("the preparing edit failed: " + prepared.Out);
}

std::vector<std::string> DriverArgs(const LibraryPlace& place, const ApiEdit& edit) {
  std::vector<std::string> args = {API_LIBRARY, Pos(place)};
  args.insert(args.end(), edit.Args.begin(), edit.Args.end());
  return args;
}

// Only the listing and the bytes come from the library: `entries` is stored unchecked, and a wrong
// one shows up later, when ReadsBackAs() extracts them. The bytes, when asked for, are the whole
// file's, the data in front included.
LibraryReading ReadingNow(const fs::path& dir, const LibraryPlace& place,
                          const std::vector<StoredFile>& entries, bool exactBytes) {
  const ToolRun listing = RunTool(dir, {"d", API_LIBRARY, Pos(place)});
  if (listing.Status != 0) throw std::runtime_error("zdrtool d failed: " + listing.Out);
  LibraryReading reading{listing.Out, entries, std::nullopt};
  if (exactBytes) reading.Bytes = ReadBytes(dir / API_LIBRARY);
  return reading;
}

namespace {
// Empty when x gives back every entry exact, from an output directory of its own.
std::string EntriesProblem(const fs::path& dir, const LibraryPlace& place,
                           const std::vector<StoredFile>& entries) {
  const fs::path out = dir / "out";
  fs::create_directory(out);
  std::string problem;
  for (const StoredFile& entry : entries) {
    // A name listed twice would otherwise let the first run's output pass for the second's.
    fs::remove(out / entry.Name);
    const ToolRun x = RunTool(out, {"x", "../" + API_LIBRARY, Pos(place), entry.Name});
    if (x.Status != 0)
      problem += "x " + entry.Name + " ended " + std::to_string(x.Status) + "; ";
    else if (!fs::exists(out / entry.Name) || ReadBytes(out / entry.Name) != entry.Bytes)
      problem += "x " + entry.Name + " gave other bytes; ";
  }
  fs::remove_all(out);
  return problem;
}
}  // namespace

std::optional<std::size_t> ReadsBackAs(const fs::path& dir, const LibraryPlace& place,
                                       const std::vector<const LibraryReading*>& states,
                                       std::string& problem) {
  problem.clear();
  const auto front = static_cast<std::size_t>(place.IndexPos);
  // A file cut short fails here too: with IndexPos 5000, a file of 3000 bytes gives a 3000-byte
  // prefix, which differs from 5000 filler bytes. At 0 both sides are empty and equal, and a
  // missing file is left to d below.
  if (fs::exists(dir / API_LIBRARY) &&
      ReadBytes(dir / API_LIBRARY).substr(0, front) != std::string(front, OTHER_DATA)) {
    problem = "the data in front of IndexPos changed; ";
    return std::nullopt;
  }
  const ToolRun listing = RunTool(dir, {"d", API_LIBRARY, Pos(place)});
  const std::string bytes = fs::exists(dir / API_LIBRARY) ? ReadBytes(dir / API_LIBRARY) : "";
  for (std::size_t i = 0; i < states.size(); ++i) {
    // A failed d matches no state, so it falls through to the message at the end, which carries
    // its status and output.
    if (listing.Status != 0 || listing.Out != states[i]->Listing) continue;
    if (states[i]->Bytes && bytes != *states[i]->Bytes) continue;
    // The first state whose listing and bytes fit decides: when x then fails, later states are not
    // tried, so their order matters where listings are equal.
    problem = EntriesProblem(dir, place, states[i]->Entries);
    if (problem.empty()) return i;
    return std::nullopt;
  }
  problem = "d ended " + std::to_string(listing.Status) + " and listed a state that is none of " +
            std::to_string(states.size()) + " (or the bytes are none of theirs):\n" + listing.Out;
  return std::nullopt;
}

// Changes the library by adding an entry, so it has to run after ReadsBackAs(), whose states do
// not count on LATE_FILE being there.
std::string LaterAddProblem(const fs::path& dir, const LibraryPlace& place) {
  const ToolRun added = RunTool(dir, {"a", API_LIBRARY, Pos(place), LATE_FILE});
  if (added.Status != 0) return "a later zdrtool a ended " + std::to_string(added.Status) + "; ";
  return EntriesProblem(dir, place, {{LATE_FILE, ReadBytes(dir / LATE_FILE)}});
}
