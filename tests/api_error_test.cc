// The errors the public API returns instead of ending the process: files that are not
// there or may not be used, damaged and full libraries, and what check() finds in them.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "support/api_library.h"
#include "support/library_file.h"
#include "support/temp_dir.h"
#include "support/unprivileged.h"

namespace {
namespace fs = std::filesystem;
using layout::INDEX_SIZE;

// The error kind of a failed open, as its number (-1: the open succeeded).
int OpenKind(const fs::path& path, const zdr::OpenOptions& options) {
  // The opened library goes away with this function; the caller gets a plain int, the form in
  // which results come out of AsUnprivileged below.
  auto library = zdr::Library::open(path, options);
  return library.ok() ? -1 : static_cast<int>(library.error().kind);
}

TEST(ApiErrors, OpensThatCannotBeMade) {
  TempDir dir;
  // One byte less than an index: the longest file that still cannot hold one at position 0.
  WriteBytes(dir / "SHORT.DAT", DefaultIndexBytes().substr(0, INDEX_SIZE - 1));
  WriteBytes(dir / "LIB.DAT", BuildLibrary({{"A.TXT", "a"}}));
  fs::create_directory(dir / "sub");
  zdr::OpenOptions read;
  zdr::OpenOptions edit;
  edit.mode = zdr::Mode::edit;
  // 2^32 has its low 32 bits all zero: cut down to 32 bits it would be 0, where LIB.DAT does have
  // an index, and the open would succeed. The refusal has to come from the 64-bit value.
  zdr::OpenOptions farOut;
  farOut.index_pos = INT64_C(0x100000000);
  // -2^31 - 1 is the first value under the 32-bit range; cut down it would turn into 2147483647, a
  // position far past the end of the file.
  zdr::OpenOptions belowAll;
  belowAll.index_pos = INT64_C(-0x80000001);
  struct Case {
    const char* what;
    fs::path path;
    zdr::OpenOptions options;
    zdr::ErrorKind kind;
  };
  // Which part of the path is missing decides the kind: the last name alone gives not_found, a
  // directory on the way to it path_not_found. The edit rows leave create_if_missing at its
  // default, so a missing library is an error in both modes.
  const Case cases[] = {
      {"missing file", dir / "NONE.DAT", read, zdr::ErrorKind::not_found},
      {"missing file, edit", dir / "NONE.DAT", edit, zdr::ErrorKind::not_found},
      {"missing directory", dir / "none" / "LIB.DAT", read, zdr::ErrorKind::path_not_found},
      {"a directory", dir / "sub", read, zdr::ErrorKind::access_denied},
      {"no whole index", dir / "SHORT.DAT", read, zdr::ErrorKind::short_read},
      {"no whole index, edit", dir / "SHORT.DAT", edit, zdr::ErrorKind::short_read},
      {"IndexPos past 32 bits", dir / "LIB.DAT", farOut, zdr::ErrorKind::invalid_argument},
      {"IndexPos below -2^31", dir / "LIB.DAT", belowAll, zdr::ErrorKind::invalid_argument},
      {"empty path", fs::path(), read, zdr::ErrorKind::invalid_argument},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto library = zdr::Library::open(c.path, c.options);
    ASSERT_FALSE(library.ok());
    EXPECT_EQ(library.error().kind, c.kind) << library.error().message();
    // The error carries the path as the caller passed it, the empty one included.
    EXPECT_EQ(library.error().path, c.path);
  }
  auto missing = zdr::Library::open(dir / "NONE.DAT");
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().dos_code, 2);
  EXPECT_NE(missing.error().message().find("NONE.DAT"), std::string::npos);
}

// Permission bits do not hold back root, so the open goes through AsUnprivileged, and the
// directory is opened up first so that the file in it can be reached.
TEST(ApiErrors, AReadOnlyLibraryIsNotOpenedForEditing) {
  TempDir dir;
  dir.OpenToEveryone();
  const std::string bytes = BuildLibrary({{"A.TXT", "a"}});
  WriteBytes(dir / "LIB.DAT", bytes);
  fs::permissions(dir / "LIB.DAT",
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const fs::path lib = dir / "LIB.DAT";
  // create_if_missing must make no difference here: a library that is there but not writable is
  // refused, not made anew.
  for (const bool create : {false, true}) {
    SCOPED_TRACE(create ? "made when missing" : "must be there");
    zdr::OpenOptions edit;
    edit.mode = zdr::Mode::edit;
    edit.create_if_missing = create;
    EXPECT_EQ(AsUnprivileged([&] { return OpenKind(lib, edit); }),
              static_cast<int>(zdr::ErrorKind::access_denied));
  }
  EXPECT_EQ(ReadBytes(lib), bytes);
}

// What a user may read but not write is listed, read, scanned, checked and added from,
// as any other file is: only an edit of the library itself needs it writable.
int ReadOnlyFilesProbe(const fs::path& dir) {
  // A failing step returns its own number, 1 to 7, so the comparison with 0 in the test shows how
  // far the probe got. Gtest's ASSERT macros return void and cannot be used in a function that
  // returns int.
  auto library = zdr::Library::open(dir / "LIB.DAT");
  if (!library.ok()) return 1;
  auto bytes = library->read(library->entries().at(0));
  if (!bytes.ok() || AsText(*bytes) != "alpha") return 2;
  auto found = zdr::scan(dir / "LIB.DAT");
  if (!found.ok() || found->candidates.empty() || found->candidates[0].position != 0) return 3;
  auto findings = library->check();
  if (!findings.ok() || !findings->empty()) return 4;
  // W.DAT is not there yet: EditOptions() has it made, which needs a directory the probe can write
  // to. add_file then has to open the read-only source without asking for write access.
  auto writable = zdr::Library::open(dir / "W.DAT", EditOptions());
  if (!writable.ok()) return 5;
  auto added = writable->add_file(dir / "SRC.TXT");
  if (!added.ok()) return 6;
  auto back = writable->read(*added);
  return back.ok() && AsText(*back) == "source" ? 0 : 7;
}

TEST(ApiErrors, ReadOnlyFilesAreReadAndAddedFrom) {
  TempDir dir;
  dir.OpenToEveryone();
  const std::string bytes = BuildLibrary({{"A.TXT", "alpha"}});
  WriteBytes(dir / "LIB.DAT", bytes);
  WriteBytes(dir / "SRC.TXT", "source");
  // Set for owner, group and others alike, so the files can be read whichever class the probe's
  // user falls in.
  const fs::perms readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
  fs::permissions(dir / "LIB.DAT", readOnly);
  fs::permissions(dir / "SRC.TXT", readOnly);
  EXPECT_EQ(AsUnprivileged([&] { return ReadOnlyFilesProbe(dir.Path()); }), 0);
  EXPECT_EQ(ReadBytes(dir / "LIB.DAT"), bytes);
}

// Edit mode without making: a library that is there is edited, one that is not is
// not made.
TEST(ApiErrors, EditModeEditsOnlyALibraryThatIsThere) {
  TempDir dir;
  WriteBytes(dir / "LIB.DAT", BuildLibrary({{"A.TXT", "a"}}));
  zdr::OpenOptions edit;
  edit.mode = zdr::Mode::edit;
  auto library = OpenLibrary(dir / "LIB.DAT", edit);
  ASSERT_TRUE(library.ok());
  auto added = library->add_bytes("B.TXT", AsBytes("b"));
  ASSERT_TRUE(added.ok()) << added.error().message();
  // Slots count from 1, and A.TXT holds the first.
  EXPECT_EQ(added->slot, 2);
  EXPECT_FALSE(zdr::Library::open(dir / "NEW.DAT", edit).ok());
  // A refused open must not leave an empty file at the name either.
  EXPECT_FALSE(fs::exists(dir / "NEW.DAT"));
}

TEST(ApiErrors, EditsOfALibraryOpenForReadingAreRefused) {
  TempDir dir;
  const std::string bytes = BuildLibrary({{"A.TXT", "a"}});
  WriteBytes(dir / "LIB.DAT", bytes);
  auto library = OpenLibrary(dir / "LIB.DAT");
  ASSERT_TRUE(library.ok());
  // Taken from this library's own snapshot, so the entry is a valid one and the mode is the reason
  // left to refuse replace, rename and remove.
  const zdr::Entry a = library->entries().at(0);
  EXPECT_EQ(library->add_bytes("B.TXT", AsBytes("b")).error().kind, zdr::ErrorKind::read_only);
  EXPECT_EQ(library->replace(a, AsBytes("b")).error().kind, zdr::ErrorKind::read_only);
  EXPECT_EQ(library->rename(a, "B.TXT").error().kind, zdr::ErrorKind::read_only);
  EXPECT_EQ(library->remove(a).error().kind, zdr::ErrorKind::read_only);
  EXPECT_EQ(ReadBytes(dir / "LIB.DAT"), bytes);
}

// Adding refuses what zdrtool's `a` refuses, by the same room rule, and writes nothing.
TEST(ApiErrors, FullAndDamagedLibrariesTakeNothing) {
  TempDir dir;
  std::vector<Row> hundred;
  // Empty entries, all at 2437, directly behind the index, where NextFree points too: no data is
  // in the way, and the add fails for want of a free row.
  for (int i = 0; i < 100; ++i) hundred.push_back({"F" + std::to_string(i), "", 2437, 0});
  std::string overlapping = BuildLibrary({{"A.TXT", "aaaa"}, {"B.TXT", "bbbb"}});
  // A holds 2437 to 2440 and B 2441 to 2444. Three new bytes at 2439 would run to 2441, over the
  // end of A and the start of B, so the add has to notice the wrong NextFree before it writes.
  PutI32(overlapping, layout::NEXT_FREE, 2439);  // inside A's data
  // Data stored in front of the index, up to its first byte: NextFree 0.
  const std::string reachedIndex =
      std::string(2437, 'P') + std::string(563, 'd') + IndexBytes({{"A", "TXT", -563, 563}}, 0);
  struct Case {
    const char* what;
    std::string bytes;
    // Where the index starts in the file. Offsets and NextFree count from there: in the last row
    // the index is at 3000, so offset -563 is file position 2437 and the 563 bytes end at 2999.
    // NextFree 0 is then the index's own first byte, with no room before it.
    std::int64_t pos;
    zdr::ErrorKind kind;
  };
  const Case cases[] = {
      {"100 rows", IndexBytes(hundred, 2437), 0, zdr::ErrorKind::full},
      {"NextFree in data", overlapping, 0, zdr::ErrorKind::damaged},
      {"data reached the index", reachedIndex, 3000, zdr::ErrorKind::full},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(dir / "LIB.DAT", c.bytes);
    auto library = OpenLibrary(dir / "LIB.DAT", EditOptions(c.pos));
    // The damaged library opens like the others; its damage is reported by the add.
    ASSERT_TRUE(library.ok());
    auto added = library->add_bytes("NEW.TXT", AsBytes("new"));
    ASSERT_FALSE(added.ok());
    EXPECT_EQ(added.error().kind, c.kind) << added.error().message();
    EXPECT_EQ(ReadBytes(dir / "LIB.DAT"), c.bytes);
  }
}

TEST(ApiErrors, DataPastTheEndReadsShort) {
  TempDir dir;
  std::string bytes = BuildLibrary({{"A.TXT", "aaaa"}, {"B.TXT", "bbbb"}});
  // B's four bytes are the last in the file, so the cut leaves two of them.
  bytes.resize(bytes.size() - 2);
  WriteBytes(dir / "LIB.DAT", bytes);
  std::string negative = BuildLibrary({{"A.TXT", "aaaa"}});
  // A negative size has to be answered like data that is too short, not taken as a huge unsigned
  // length.
  PutI32(negative, layout::Entry(1) + layout::SIZE, -4);
  WriteBytes(dir / "NEG.DAT", negative);
  for (const auto& [file, slot] : {std::pair{"LIB.DAT", 2}, std::pair{"NEG.DAT", 1}}) {
    SCOPED_TRACE(file);
    auto library = OpenLibrary(dir / file);
    ASSERT_TRUE(library.ok());
    // Slots start at 1 and entries() at 0; they differ by just one here because no row before the
    // entry is empty.
    auto read = library->read(library->entries().at(static_cast<std::size_t>(slot - 1)));
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error().kind, zdr::ErrorKind::short_read);
    EXPECT_EQ(read.error().dos_code, 100);
    // Both rounds use this name, so a file left by the first would make the second extract fail
    // with exists instead of short_read.
    const fs::path out = dir / "OUT";
    const zdr::Status written =
        library->extract(library->entries().at(static_cast<std::size_t>(slot - 1)), out);
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.error().kind, zdr::ErrorKind::short_read);
    // symlink_status looks at the name itself, so even a dangling link there would count as
    // something left.
    EXPECT_FALSE(fs::exists(fs::symlink_status(out))) << "a part of the entry was left";
  }
}

TEST(ApiCheck, FindingsOfADamagedLibraryAndNoneOfASoundOne) {
  TempDir dir;
  WriteBytes(dir / "SOUND.DAT", BuildLibrary({{"A.TXT", "aaaa"}, {"B.TXT", "bbbb"}}));
  std::string damaged = BuildLibrary({{"A.TXT", "aaaa"}, {"B.TXT", "bbbb"}, {"C.TXT", "cc"}});
  // B now covers 2439 to 2442 and shares two bytes with A. C starts at 2445, so a size of 100 has
  // it end at 2545, while the file ends at 2447 and NextFree is left as it was.
  PutI32(damaged, layout::Entry(2) + layout::OFFSET, 2439);  // over A's last two bytes
  PutI32(damaged, layout::Entry(3) + layout::SIZE, 100);     // past the end
  WriteBytes(dir / "DAMAGED.DAT", damaged);
  auto sound = OpenLibrary(dir / "SOUND.DAT");
  auto broken = OpenLibrary(dir / "DAMAGED.DAT");
  // Damage does not keep a library from opening, and check() succeeds as well, with the findings
  // as its value.
  ASSERT_TRUE(sound.ok() && broken.ok());
  auto none = sound->check();
  ASSERT_TRUE(none.ok());
  EXPECT_TRUE(none->empty());
  auto findings = broken->check();
  ASSERT_TRUE(findings.ok());
  std::vector<std::string> found;
  for (const zdr::Finding& f : *findings)
    found.push_back(std::string(zdr::to_string(f.kind)) + " #" + std::to_string(f.slot));
  // The order counts: the NextFree finding comes before the overlap, though its slot is higher.
  // The overlap is reported once, at the later of the two entries. C's one wrong size gives two
  // findings, as it reaches past both NextFree and the file's end.
  EXPECT_EQ(found, (std::vector<std::string>{"next-free-below-data #3", "overlap #2",
                                             "data-past-end #3"}));
}

}  // namespace
