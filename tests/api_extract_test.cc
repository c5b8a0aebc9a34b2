// Writing an entry out through the public API, path-safe: a new file only, never
// through a link, never over a file unless asked, never over the library itself.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "support/api_library.h"
#include "support/host_kind.h"
#include "support/library_file.h"
#include "support/temp_dir.h"

namespace {
namespace fs = std::filesystem;

// Each row starts from the same one-entry library, plants something at the output name, extracts
// to it, and then looks at the output, the library, the link's target and the names in the
// directory.
TEST(ApiExtract, WhatIsAtTheNameDecidesWhatHappens) {
  struct Case {
    const char* what;
    // Runs after the library is written and before it is opened; it gets both paths because some
    // rows link the output name to the library.
    std::function<void(const fs::path& out, const fs::path& lib)> plant;
    bool overwrite;
    int kind;                 // -1: written
    std::string expected;     // what the output name then reads as ("" where it is no file)
    bool plantsLink = false;  // a symbolic link, which the Windows suite cannot make
    bool replace = false;     // ExtractOptions::replace (overwrite then not looked at)
  };
  const int WRITTEN = -1;
  const auto kind = [](zdr::ErrorKind k) { return static_cast<int>(k); };
  // A link is refused with exists when neither option is set and with access_denied under
  // overwrite, and gives way to a new file under replace. A link to the library is same_file under
  // either option, although replace elsewhere swaps the link and leaves its target alone.
  const Case cases[] = {
      {"nothing there", [](const fs::path&, const fs::path&) {}, false, WRITTEN, "data"},
      {"a file there", [](const fs::path& out, const fs::path&) { WriteBytes(out, "old!!"); },
       false, kind(zdr::ErrorKind::exists), "old!!"},
      {"a file there, overwrite",
       [](const fs::path& out, const fs::path&) { WriteBytes(out, "old!!"); }, true, WRITTEN,
       "data"},
      {"a link to a file there",
       [](const fs::path& out, const fs::path&) {
         // The target lies beside the output as OUT.TXT.target. A relative link is resolved from
         // its own directory, so it holds the bare file name, not the whole path.
         WriteBytes(out.string() + ".target", "aim");
         fs::create_symlink(out.filename().string() + ".target", out);
       },
       false, kind(zdr::ErrorKind::exists), "aim", true},
      {"a link to a file there, overwrite",
       [](const fs::path& out, const fs::path&) {
         // Writing through the link would turn "aim" into "data": overwrite covers a plain file at
         // the name, not what a link leads to.
         WriteBytes(out.string() + ".target", "aim");
         fs::create_symlink(out.filename().string() + ".target", out);
       },
       true, kind(zdr::ErrorKind::access_denied), "aim", true},
      {"a dangling link there",
       [](const fs::path& out, const fs::path&) { fs::create_symlink("nowhere", out); }, false,
       kind(zdr::ErrorKind::exists), "", true},
      {"the library, through a link, overwrite",
       [](const fs::path& out, const fs::path& lib) { fs::create_symlink(lib, out); }, true,
       kind(zdr::ErrorKind::same_file), "", true},
      {"nothing there, replace", [](const fs::path&, const fs::path&) {}, false, WRITTEN, "data",
       false, true},
      {"a file there, replace",
       [](const fs::path& out, const fs::path&) { WriteBytes(out, "old!!"); }, false, WRITTEN,
       "data", false, true},
      {"a link to a file there, replace",
       [](const fs::path& out, const fs::path&) {
         // The link itself is replaced: OUT.TXT becomes a plain file with "data", and
         // OUT.TXT.target still reads "aim".
         WriteBytes(out.string() + ".target", "aim");
         fs::create_symlink(out.filename().string() + ".target", out);
       },
       false, WRITTEN, "data", true, true},
      {"a dangling link there, replace",
       [](const fs::path& out, const fs::path&) { fs::create_symlink("nowhere", out); }, false,
       WRITTEN, "data", true, true},
      {"the library, through a link, replace",
       [](const fs::path& out, const fs::path& lib) { fs::create_symlink(lib, out); }, false,
       kind(zdr::ErrorKind::same_file), "", true, true},
  };
  // Seven of the twelve rows plant links, so on Windows five run and seven are counted here.
  int leftOut = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (ON_WINDOWS && c.plantsLink) {
      ++leftOut;
      continue;
    }
    // A fresh directory for each row, since the names in it are counted at the end.
    TempDir dir;
    const fs::path lib = dir / "LIB.DAT";
    const std::string library = BuildLibrary({{"A.TXT", "data"}});
    WriteBytes(lib, library);
    const fs::path out = dir / "OUT.TXT";
    c.plant(out, lib);
    auto opened = OpenLibrary(lib);
    ASSERT_TRUE(opened.ok());
    zdr::ExtractOptions options;
    options.overwrite = c.overwrite;
    options.replace = c.replace;
    const zdr::Status written = opened->extract(opened->entries().at(0), out, options);
    EXPECT_EQ(written.ok() ? WRITTEN : static_cast<int>(written.error().kind), c.kind)
        << (written.ok() ? "" : written.error().message());
    // An empty expected goes with a dangling link or a link to the library, where the name has no
    // content of its own to compare; the library's bytes are compared below.
    if (!c.expected.empty()) {
      EXPECT_EQ(ReadBytes(out), c.expected);
    }
    // is_symlink does not follow the link, so this shows that the output is a file of its own,
    // also where a link stood before.
    if (c.kind == WRITTEN) {
      EXPECT_FALSE(fs::is_symlink(out));
    }
    EXPECT_EQ(ReadBytes(lib), library) << "the library changed";
    if (fs::exists(out.string() + ".target")) {
      EXPECT_EQ(ReadBytes(out.string() + ".target"), "aim") << "written through the link";
    }
    // Nothing is left beside the output but what was planted there.
    std::size_t names = 0;
    // Written or refused, a row ends with the library and the output name, and the link's target
    // as a third where there is one. The iterator lists dangling links too, and a temporary file
    // left behind would make one name more.
    for ([[maybe_unused]] const auto& item : fs::directory_iterator(dir.Path())) ++names;
    EXPECT_EQ(names, fs::exists(out.string() + ".target") ? 3u : 2u);
  }
  // The rows without a link ran; the skip says that the others did not.
  if (leftOut > 0) GTEST_SKIP() << "only on Linux: " << leftOut << " cases plant symbolic links";
}

TEST(ApiExtract, AMissingDirectoryIsPathNotFound) {
  TempDir dir;
  WriteBytes(dir / "LIB.DAT", BuildLibrary({{"A.TXT", "data"}}));
  auto library = OpenLibrary(dir / "LIB.DAT");
  ASSERT_TRUE(library.ok());
  // The directory "no" is not made for the caller: its absence is an error, and the error names
  // the whole output path, not the library's.
  const zdr::Status written = library->extract(library->entries().at(0), dir / "no" / "A.TXT");
  ASSERT_FALSE(written.ok());
  EXPECT_EQ(written.error().kind, zdr::ErrorKind::path_not_found);
  EXPECT_EQ(written.error().path, dir / "no" / "A.TXT");
}

}  // namespace
