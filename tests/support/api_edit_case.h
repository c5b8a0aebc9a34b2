// The API's edits that the fault sweeps and the power-cut states drive through
// fault/api_edit_driver.cc: a library zdrtool made (at IndexPos 0, and at 5000 behind
// other data), the driver's arguments for each edit, and the library before and after
// it as zdrtool's d and x read it back.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

struct StoredFile {
  std::string Name;  // as x is asked for it, and as it names its output
  std::string Bytes;
};

struct LibraryPlace {
  std::string Title;
  std::string Name;
  std::int32_t IndexPos = 0;  // above 0: that many bytes of other data lie in front
  friend std::ostream& operator<<(std::ostream& os, const LibraryPlace& p) { return os << p.Title; }
};

struct ApiEdit {
  std::string Title;
  std::string Name;
  std::vector<std::string> Args;  // the driver's, behind LIB POS
  std::vector<StoredFile> After;  // the entries once the edit is made, in slot order
  bool CopiesFile = false;        // the data comes from a file, through the host's copy
  // An edit made by the plain driver first (its arguments, none: nothing), so that the
  // library holds what this edit works on, and the entries it then holds (none: the
  // library's own, EntriesBefore()).
  std::vector<std::string> Prepare = {};
  std::vector<StoredFile> Before = {};
  // The states tell apart only by the file's bytes (d and x read both alike): each state
  // is then also the exact bytes it was.
  bool ExactBytes = false;
  // The edit makes a file without a name first: a host that cannot (its "hidden" call
  // fails) refuses the edit with DOS error 1, the old library left as it was.
  bool NeedsUnnamedFile = false;
  friend std::ostream& operator<<(std::ostream& os, const ApiEdit& e) { return os << e.Title; }
};

// The library's file name in its directory, and the file a later `zdrtool a` adds.
inline const std::string API_LIBRARY = "EDITED.LIB";
inline const std::string LATE_FILE = "LATE.TXT";

const std::vector<StoredFile>& EntriesBefore();
// The entries the library holds before `edit`.
const std::vector<StoredFile>& EntriesBefore(const ApiEdit& edit);
const std::vector<ApiEdit>& ApiEdits();
const std::vector<LibraryPlace>& LibraryPlaces();

// The library as `zdrtool a` makes it, one entry at a time (behind the other data at
// IndexPos 5000), the edits' input files under in/, and LATE_FILE.
void PrepareLibrary(const std::filesystem::path& dir, const LibraryPlace& place);
// The same, then the edit's Prepare made.
void PrepareLibrary(const std::filesystem::path& dir, const LibraryPlace& place,
                    const ApiEdit& edit);

// The driver's command line for `edit` on the library in its directory.
std::vector<std::string> DriverArgs(const LibraryPlace& place, const ApiEdit& edit);

// One state of the library as zdrtool reads it back: d's output, and what x must give;
// where states differ only in their bytes, those bytes too.
struct LibraryReading {
  std::string Listing;
  std::vector<StoredFile> Entries;
  std::optional<std::string> Bytes;
};

// `zdrtool d` of the library in `dir`, which must list it (with `exactBytes`, the file's
// bytes as well).
LibraryReading ReadingNow(const std::filesystem::path& dir, const LibraryPlace& place,
                          const std::vector<StoredFile>& entries, bool exactBytes = false);

// Which of `states` the library in `dir` reads back as: d's output exactly that state's
// (and the file's bytes, where the state has them) and every entry of it extracted by x
// exact, with the other data in front unchanged.
// nullopt when it is none of them; `problem` then says why.
std::optional<std::size_t> ReadsBackAs(const std::filesystem::path& dir, const LibraryPlace& place,
                                       const std::vector<const LibraryReading*>& states,
                                       std::string& problem);

// Empty when `zdrtool a` adds LATE_FILE to the library in `dir` and x gives it back exact.
std::string LaterAddProblem(const std::filesystem::path& dir, const LibraryPlace& place);
