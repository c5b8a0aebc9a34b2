// The DOS suite's cases. Names are upper-case 8.3 on both sides, so that the files the
// Linux build meets are the files DOS meets.
#include "dos/dos_cases.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>

#include "support/library_file.h"
#include "support/temp_dir.h"

namespace {
DosStep Run(std::string tail, std::string input = "") {
  DosStep step;
  step.Tail = std::move(tail);
  step.Input = std::move(input);
  return step;
}

DosCase Case(std::string name, std::vector<DosFile> files, std::vector<DosStep> steps,
             Disk on = Disk::Host) {
  DosCase c;
  c.Name = std::move(name);
  c.Files = std::move(files);
  c.Steps = std::move(steps);
  c.On = on;
  return c;
}

// A case where DOS may not give what the Linux build gives: why, and what DOS gives.
DosCase Differing(DosCase c, std::string why, std::vector<DosExpect> dos) {
  c.Differs = std::move(why);
  c.DosSteps = std::move(dos);
  return c;
}

DosExpect Failure(std::string before, int code) { return {std::move(before), code, true}; }
DosExpect AsLinux() {
  DosExpect same;
  same.AsLinux = true;
  return same;
}

DosFile File(std::string name, std::size_t size, unsigned seed) {
  return {std::move(name), PatternBytes(size, seed)};
}

std::string Enters(int count) {
  std::string enters;
  for (int i = 0; i < count; ++i) enters += "\r\n";
  return enters;
}

DosStep CtrlCAt(std::string tail, std::string prompt) {
  DosStep step = Run(std::move(tail), Enters(5));
  step.CtrlCAfter = std::move(prompt);
  return step;
}

// `count` files NNNNN.DAT of a few bytes each, numbered from 0 with `prefix`.
std::vector<DosFile> ManyFiles(int count, const std::string& prefix) {
  std::vector<DosFile> files;
  for (int i = 0; i < count; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "%s%04d.DAT", prefix.c_str(), i);
    files.push_back(File(name, 1 + static_cast<std::size_t>(i % 17), static_cast<unsigned>(i)));
  }
  return files;
}

std::vector<std::pair<std::string, std::string>> Entries(int count) {
  std::vector<std::pair<std::string, std::string>> entries;
  for (int i = 0; i < count; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "E%03d.BIN", i);
    entries.push_back(
        {name, PatternBytes(10 + static_cast<std::size_t>(i), static_cast<unsigned>(i))});
  }
  return entries;
}

// Three files, the README's example: demo.c (500 bytes), Makefile (5) and readme.txt (7).
std::vector<DosFile> ExampleFiles() {
  return {File("DEMO.C", 500, 1), File("MAKEFILE", 5, 2), File("README.TXT", 7, 3)};
}

std::string LibraryBehind(std::size_t pos, const std::string& other) {
  std::string lib = BuildLibrary({{"A.TXT", "first\r\n"}, {"B.TXT", "second\r\n"}}, pos);
  lib.replace(0, pos, other);
  return lib;
}

std::string DamagedLibrary() {
  std::string lib = BuildLibrary({{"A.TXT", "aaa"}, {"B.TXT", "bbbb"}});
  PutU16(lib, layout::FILE_COUNT, 200);  // more entries than an index has room for
  lib[layout::Entry(1) + layout::NAME] = static_cast<char>(200);  // beyond its field
  return lib;
}

std::string LibraryWithSize(std::int32_t size) {
  std::string lib = BuildLibrary({{"A.TXT", "aaa"}, {"B.TXT", "bbbb"}});
  PutI32(lib, layout::Entry(2) + layout::SIZE, size);
  return lib;
}

// What DOS's own search order gives on a floppy whose entries were made Z, A, M.
std::vector<DosExpect> FruitInDirectoryOrder() {
  const std::string added =
      "adding ZEBRA.TXT to FRUIT.LIB [new file] -OK\r\n"
      "adding APPLE.TXT to FRUIT.LIB -OK\r\n"
      "adding MANGO.TXT to FRUIT.LIB -OK\r\n"
      "\r\n3 file(s) added.\r\n";
  return {{added, 0}};
}

// DOSBox 0.74's FAT driver takes the write that finds a floppy full: the file's size
// then counts one byte more than its cluster chain holds. The tool's own handling (101,
// the index not rewritten) is the same as on Linux; the file's length is DOSBox's.
const char* const DOSBOX_FULL_FLOPPY =
    "DOSBox 0.74's FAT driver leaves the file one byte longer than its cluster chain "
    "after the write that found the floppy full";

// The first step met the full disk on DOS, not only the same thing as on Linux.
void FullDiskMet(const CaseResult& dos) { EXPECT_EQ(dos.Steps[0].Status, 101); }

std::vector<DosCase> MakeCases() {
  std::vector<DosCase> cases;
  auto add = [&](DosCase c) { cases.push_back(std::move(c)); };

  // The README's example, as it stands there, then the same on a FAT floppy.
  add(Case("readme example", ExampleFiles(),
           {Run("a demo.lib 0 *.*"), Run("d demo.lib 0"), Run("x demo.lib 0 readme.txt")}));
  // On a FAT image DOSBox's find-first reports a name without an extension with a dot
  // at its end ("MAKEFILE."); the host takes it for the name DOS means, MAKEFILE.
  add(Case("readme example on a floppy", ExampleFiles(),
           {Run("a demo.lib 0 *.*"), Run("d demo.lib 0"), Run("x demo.lib 0 readme.txt")},
           Disk::Floppy));

  // The command line itself.
  add(Case("empty command line shows the usage screen", {}, {Run("")}));
  add(Case("unknown command", ExampleFiles(), {Run("q DEMO.LIB 0 *.*")}));
  add(Case("invalid index arguments", {{"LIB.LIB", BuildLibrary({{"A.TXT", "aaa"}})}},
           {Run("d LIB.LIB 12x"), Run("d LIB.LIB $"), Run("d LIB.LIB 2147483648"),
            Run("d LIB.LIB $123456789"), Run("d LIB.LIB"), Run("a LIB.LIB -")}));
  add(Case("banner waits for Enter, then lists", {{"LIB.LIB", BuildLibrary({{"A.TXT", "aaa"}})}},
           {Run("/(C) d LIB.LIB 0", "\r\n"), Run("/(C)", "\r\n"), Run("/(C) d LIB.LIB 0")}));

  // --help, -h and --version are the Linux host's own words; the DOS build reads them
  // as any other command line.
  add(Differing(Case("help and version", {}, {Run("--help"), Run("-h"), Run("--version")}),
                "--help, -h and --version belong to the Linux build",
                {{"invalid masterindex.\r\n", 0},
                 {"invalid masterindex.\r\n", 0},
                 {"invalid masterindex.\r\n", 0}}));

  // DOS hands a program at most 126 bytes of command tail: an index word past them is
  // not there.
  add(Differing(
      Case("a command tail longer than 126 bytes", {{"LIB.LIB", BuildLibrary({{"A.TXT", "aaa"}})}},
           {Run("d LIB.LIB" + std::string(120, ' ') + "0"),
            Run("d LIB.LIB" + std::string(110, ' ') + "0")}),
      "DOS passes at most 126 bytes of command tail",
      {{"invalid masterindex.\r\n", 0}, AsLinux()}));

  // "C:" names drive C's current directory, as in any DOS program; on Linux "C:*.TXT" is
  // a name like any other.
  add(Differing(Case("a mask with a drive and no directory", {File("A.TXT", 3, 5)},
                     {Run("a LIB.LIB 0 C:*.TXT")}),
                "a drive letter is DOS's own",
                {{"adding A.TXT to LIB.LIB [new file] -OK\r\n\r\n1 file(s) added.\r\n", 0}}));

  // Listing.
  add(Case("list at IndexPos 0, decimal and hexadecimal",
           {{"LIB.LIB", BuildLibrary({{"A.TXT", "first\r\n"}, {"NOEXT", "x"}})}},
           {Run("d LIB.LIB 0"), Run("d LIB.LIB +0"), Run("d LIB.LIB $0"), Run("d lib.lib 0")}));
  add(Case("list at IndexPos 5000 behind other data",
           {{"LIB.LIB", LibraryBehind(5000, PatternBytes(5000, 7))}},
           {Run("d LIB.LIB 5000"), Run("d LIB.LIB $1388"), Run("x LIB.LIB 5000 B.TXT"),
            Run("d LIB.LIB 0")}));
  add(Case("list a library that is not there", {}, {Run("d NOSUCH.LIB 0")}));
  add(Case("list a library in a directory that is not there", {}, {Run("d NODIR\\X.LIB 0")}));
  add(Case("list a library shorter than its index",
           {{"SHORT.LIB", BuildLibrary({}).substr(0, 1000)}},
           {Run("d SHORT.LIB 0"), Run("d SHORT.LIB 900")}));
  add(Case("list a damaged index", {{"BAD.LIB", DamagedLibrary()}, File("NEW.TXT", 30, 81)},
           {Run("d BAD.LIB 0"), Run("x BAD.LIB 0 B.TXT"), Run("x BAD.LIB 0 *.*"),
            Run("a BAD.LIB 0 NEW.TXT")}));
  add(Case("list with an index far past the end", {{"LIB.LIB", BuildLibrary({{"A.TXT", "aaa"}})}},
           {Run("d LIB.LIB 100000"), Run("d LIB.LIB 2147483647")}));
  add(Case("list a 100-entry library, page prompts fed from a file",
           {{"FULL.LIB", BuildLibrary(Entries(100))}},
           {Run("d FULL.LIB 0", Enters(10)), Run("d FULL.LIB 0", Enters(1)), Run("d FULL.LIB 0")}));
  add(Case("list with Ctrl-Z in the input", {{"FULL.LIB", BuildLibrary(Entries(60))}},
           {Run("d FULL.LIB 0", "\r\n\x1a\r\n\r\n")}));

  // Adding.
  add(Case("add to a new library at IndexPos 0 and 5000", ExampleFiles(),
           {Run("a NEW0.LIB 0 *.*"), Run("a NEW5000.LIB 5000 *.C"), Run("d NEW5000.LIB 5000")}));
  add(Case("add behind other data",
           {File("OTHER.DAT", 3000, 11), File("A.TXT", 100, 12), File("B.TXT", 200, 13)},
           {Run("a OTHER.DAT 3000 *.TXT"), Run("d OTHER.DAT 3000"), Run("a OTHER.DAT 3000 A.TXT"),
            Run("d OTHER.DAT 3000")}));
  add(Case("add to a library in a second run",
           {File("ONE.TXT", 10, 14), File("TWO.TXT", 20, 15), File("THREE.BIN", 30, 16)},
           {Run("a LIB.LIB 0 ONE.TXT"), Run("a LIB.LIB 0 *.TXT"), Run("a LIB.LIB 0 *.BIN"),
            Run("d LIB.LIB 0")}));
  add(Case("wildcards",
           {File("A.TXT", 1, 1), File("AB.TXT", 2, 2), File("ABC", 3, 3), File("ABCDEFGH.TX", 4, 4),
            File("B.T", 5, 5), File("X.TXT", 6, 6)},
           {Run("a Q1.LIB 0 ?.*"), Run("a Q2.LIB 0 *."), Run("a Q3.LIB 0 A*.TXT"),
            Run("a Q4.LIB 0 ABCDEFGHIJ.TXT"), Run("a Q5.LIB 0 *.T?"), Run("a Q6.LIB 0 a.txt"),
            Run("a Q7.LIB 0 *.*.*"), Run("a Q8.LIB 0 ???")}));
  add(Case("add from a subdirectory, both separators",
           {{"SUB/", ""},
            File("SUB/IN.TXT", 40, 21),
            {"SUB/DEEP/", ""},
            File("SUB/DEEP/NOT.TXT", 3, 22),
            File("TOP.TXT", 9, 23)},
           {Run("a SUB.LIB 0 SUB\\*.*"), Run("a SUB2.LIB 0 SUB/*.TXT"),
            Run("a SUB\\IN.LIB 0 *.TXT"), Run("d SUB\\IN.LIB 0"), Run("a SUB3.LIB 0 NODIR\\*.*")}));
  add(Case("add where nothing matches", ExampleFiles(), {Run("a NONE.LIB 0 *.XYZ")}));
  add(Case("add skips the library itself",
           {File("A.TXT", 10, 31), {"ALL.LIB", BuildLibrary({{"Z.TXT", "zz"}})}},
           {Run("a ALL.LIB 0 *.*"), Run("a all.lib 0 *.LIB"), Run("d ALL.LIB 0")}));
  add(Case("add to a library in a directory that is not there", ExampleFiles(),
           {Run("a NODIR\\X.LIB 0 *.*")}));
  add(Case(
      "add until the library is full", ManyFiles(101, "N"),
      {Run("a FULL.LIB 0 *.DAT"), Run("a FULL.LIB 0 N0000.DAT"), Run("d FULL.LIB 0", Enters(10))}));
  add(Case("add a directory's name", {{"SUB/", ""}, File("SUB/A.TXT", 5, 1)},
           {Run("a LIB.LIB 0 SUB"), Run("a LIB.LIB 0 S*.*")}));
  add(Case("1,000-file directory", ManyFiles(1000, "F"),
           {Run("a SOME.LIB 0 F099?.DAT"), Run("a ALL.LIB 0 *.*"), Run("d ALL.LIB 0", Enters(10)),
            Run("x ALL.LIB 0 F0042.DAT")}));

  // A thousand files in a directory of a FAT floppy, found in the order they were made
  // (which is byte order here).
  {
    std::vector<DosFile> files = {{"BIG/", ""}};
    for (DosFile& f : ManyFiles(1000, "BIG/F")) files.push_back(std::move(f));
    add(Case("1,000-file directory on a floppy", files,
             {Run("a SOME.LIB 0 BIG\\F099?.DAT"), Run("a ALL.LIB 0 BIG\\*.*"), Run("d SOME.LIB 0"),
              Run("x ALL.LIB 0 F0042.DAT")},
             Disk::Floppy));
  }
  // The library made in the directory being searched, which its own mask matches, is
  // skipped when the search comes to its entry, the last one. (A small directory: in
  // DOSBox each new file in a FAT directory of a thousand entries takes over a second.)
  add(Case(
      "the library made in the directory searched on a floppy",
      {{"SUB/", ""}, File("SUB/FA.TXT", 10, 91), File("SUB/FB.TXT", 20, 92)},
      {Run("a SUB\\F.LIB 0 SUB\\F*.*"), Run("a SUB\\F.LIB 0 SUB\\F*.*"), Run("d SUB\\F.LIB 0")},
      Disk::Floppy));

  // Extracting.
  add(Case("extract one entry, a missing one, from a missing library",
           {{"LIB.LIB", BuildLibrary({{"A.TXT", "first\r\n"}, {"B.TXT", "second\r\n"}})}},
           {Run("x LIB.LIB 0 B.TXT"), Run("x LIB.LIB 0 C.TXT"), Run("x NOSUCH.LIB 0 A.TXT"),
            Run("x LIB.LIB 0 a.txt"), Run("x LIB.LIB 0 LIB.LIB")}));
  add(Case("extract an entry named as the library itself",
           {{"SELF.LIB", BuildLibrary({{"SELF.LIB", "inner"}})}},
           {Run("x SELF.LIB 0 SELF.LIB"), Run("x self.lib 0 SELF.LIB"), Run("d SELF.LIB 0")}));
  add(Case("extract over an existing file",
           {{"LIB.LIB", BuildLibrary({{"A.TXT", "new"}})}, File("A.TXT", 3000, 5)},
           {Run("x LIB.LIB 0 A.TXT")}));
  add(Case("extract an entry whose data is not all there",
           {{"LONG.LIB", LibraryWithSize(100000)}, {"NEG.LIB", LibraryWithSize(-5)}},
           {Run("x LONG.LIB 0 B.TXT"), Run("x NEG.LIB 0 B.TXT"), Run("d LONG.LIB 0")}));
  add(Case("extract into a directory that is not there",
           {{"LIB.LIB", BuildLibrary({{"A.TXT", "aaa"}})}}, {Run("x LIB.LIB 0 NODIR\\A.TXT")}));

  // Failure stops.
  add(Case("a directory as the library", {{"SUB/", ""}, File("A.TXT", 4, 1)},
           {Run("d SUB 0"), Run("x SUB 0 A.TXT")}));

  // Files that may not be written: every existing file is opened for reading and
  // writing, so none of them can be listed, added to or added (5), and an output file
  // is not written over.
  {
    DosCase c = Case("read-only files",
                     {{"RO.LIB", BuildLibrary({{"A.TXT", "aaa"}})},
                      File("RO.TXT", 12, 72),
                      File("A.TXT", 5, 73)},
                     {Run("d RO.LIB 0"), Run("a RO.LIB 0 A.TXT"), Run("x RO.LIB 0 A.TXT"),
                      Run("a NEW.LIB 0 RO.TXT"), Run("d NEW.LIB 0")});
    c.ReadOnly = {"RO.LIB", "RO.TXT"};
    c.AlsoCheck = [](const CaseResult& dos) {
      EXPECT_EQ(dos.Steps[0].Status, 5) << "the read-only library was opened for writing";
    };
    add(std::move(c));
  }
  {
    const std::string old = PatternBytes(9, 71);
    DosCase c = Differing(
        Case("writing over a read-only file",
             {{"LIB.LIB", BuildLibrary({{"OUT.TXT", "new"}})}, {"OUT.TXT", old}},
             {Run("x LIB.LIB 0 OUT.TXT")}),
        "a DOSBox directory from the host shows no read-only attribute, and DOSBox answers 2 "
        "where the host refuses the create (MS-DOS, and DOSBox on a FAT disk, answer 5)",
        {Failure("extracting OUT.TXT from LIB.LIB...\r\nfound at #1: writing into file...\r\n",
                 2)});
    c.ReadOnly = {"OUT.TXT"};
    c.AlsoCheck = [old](const CaseResult& dos) {
      EXPECT_TRUE(dos.Files.at("OUT.TXT") == old) << "the read-only file was written";
    };
    add(std::move(c));
  }

  // The read-only attribute on a FAT floppy, where DOS keeps it itself; on Linux the
  // files lack write permission.
  {
    DosCase c = Case("read-only files on a floppy",
                     {File("A.TXT", 5, 73),
                      {"LIB.LIB", BuildLibrary({{"OUT.TXT", "new"}})},
                      File("OUT.TXT", 9, 71),
                      {"RO.LIB", BuildLibrary({{"A.TXT", "aaa"}})},
                      File("RO.TXT", 12, 72)},
                     {Run("d RO.LIB 0"), Run("a RO.LIB 0 A.TXT"), Run("x RO.LIB 0 A.TXT"),
                      Run("a NEW.LIB 0 RO.TXT"), Run("x LIB.LIB 0 OUT.TXT")},
                     Disk::Floppy);
    c.ReadOnly = {"RO.LIB", "RO.TXT", "OUT.TXT"};
    add(std::move(c));
  }

  // The full disk: a floppy with this much room left. The Linux build's disk is its
  // file-size limit, set to the bytes the library can reach on the floppy (whole
  // 512-byte clusters). The file to add is larger than any buffer, so both builds meet
  // the full disk while writing, not at the close.
  {
    DosCase c = Case("full disk while adding to a new library", {File("BIG.BIN", 700000, 41)},
                     {Run("a NEW.LIB 0 BIG.BIN"), Run("d NEW.LIB 0")}, Disk::Floppy);
    c.FloppyRoom = 20 * 512;
    for (DosStep& step : c.Steps) step.LinuxFileSizeLimit = c.FloppyRoom;
    c.AlsoCheck = FullDiskMet;
    c.DosBoxDamage =
        "/NEW.LIB\n"
        "  File size is 10241 bytes, cluster chain length is 10240 bytes.\n"
        "  Truncating file to 10240 bytes.\n";
    c.DosBoxDamageWhy = DOSBOX_FULL_FLOPPY;
    add(std::move(c));
  }
  {
    const std::string lib = BuildLibrary({{"OLD.TXT", PatternBytes(700, 42)}});
    DosCase c = Case("full disk while adding to a library",
                     {File("A.DAT", 100, 44), File("BIG.DAT", 700000, 43), {"LIB.LIB", lib}},
                     {Run("a LIB.LIB 0 *.DAT"), Run("d LIB.LIB 0")}, Disk::Floppy);
    c.FloppyRoom = 10 * 512;
    const long libClusters = static_cast<long>((lib.size() + 511) / 512 * 512);
    for (DosStep& step : c.Steps) step.LinuxFileSizeLimit = libClusters + c.FloppyRoom;
    c.AlsoCheck = FullDiskMet;
    c.DosBoxDamage =
        "/LIB.LIB\n"
        "  File size is 8705 bytes, cluster chain length is 8704 bytes.\n"
        "  Truncating file to 8704 bytes.\n";
    c.DosBoxDamageWhy = DOSBOX_FULL_FLOPPY;
    add(std::move(c));
  }

  // The search order on a FAT floppy: DOS finds names in the order of their directory
  // entries; the Linux build reports them in byte order.
  add(Case("search order on a floppy, entries in byte order",
           {File("APPLE.TXT", 5, 1), File("MANGO.TXT", 6, 2), File("ZEBRA.TXT", 7, 3)},
           {Run("a FRUIT.LIB 0 *.TXT"), Run("d FRUIT.LIB 0")}, Disk::Floppy));
  add(Differing(Case("search order on a floppy, entries in their own order",
                     {File("ZEBRA.TXT", 7, 3), File("APPLE.TXT", 5, 1), File("MANGO.TXT", 6, 2)},
                     {Run("a FRUIT.LIB 0 *.TXT")}, Disk::Floppy),
                "DOS's search comes in the order of the directory's entries (find-first/find-next)",
                FruitInDirectoryOrder()));
  // Device names: DOS opens CON, NUL, PRN, AUX, COM1 (with any extension, in any
  // directory) as the device, which the DOS build refuses with 5 as a library or a file
  // to extract into, before anything is written; a search finds no device. On Linux
  // they are ordinary names.
  {
    DosCase c = Differing(
        Case("device names as the library", {File("A.TXT", 10, 61), {"SUB/", ""}},
             {Run("d NUL 0"), Run("d CON 0"), Run("a PRN 0 A.TXT"), Run("a AUX.LIB 0 A.TXT"),
              Run("x SUB\\NUL 0 A.TXT"), Run("a SUB\\COM1.X 0 A.TXT")}),
        "device names are devices on DOS",
        {Failure("", 5), Failure("", 5), Failure("adding A.TXT to PRN [new file]", 5),
         Failure("adding A.TXT to AUX.LIB [new file]", 5),
         Failure("extracting A.TXT from SUB\\NUL...\r\n", 5),
         Failure("adding A.TXT to SUB\\COM1.X [new file]", 5)});
    c.AlsoCheck = [](const CaseResult& dos) {
      EXPECT_EQ(dos.Files.size(), 2u) << "a device name made a file";
    };
    add(std::move(c));
  }
  {
    DosCase c = Differing(
        Case("device names as a file to add or extract",
             {{"LIB.LIB", BuildLibrary({{"CON.TXT", "to the console"}, {"A.TXT", "aaa"}})},
              File("A.TXT", 10, 62)},
             {Run("x LIB.LIB 0 CON.TXT"), Run("a NEW.LIB 0 CON"), Run("a NEW.LIB 0 NUL.*"),
              Run("d LIB.LIB 0")}),
        "device names are devices on DOS",
        {Failure("extracting CON.TXT from LIB.LIB...\r\nfound at #1: writing into file...\r\n", 5),
         {"\r\n0 file(s) added.\r\n", 0},
         {"\r\n0 file(s) added.\r\n", 0},
         AsLinux()});
    c.AlsoCheck = [](const CaseResult& dos) {
      EXPECT_EQ(dos.Files.count("CON.TXT"), 0u) << "extracting into CON made a file";
    };
    add(std::move(c));
  }

  // Names that DOS refuses with 3 (path not found): '[' is no character of a DOS name;
  // bytes of 0x80 and up are, on MS-DOS, but DOSBox refuses them.
  add(Differing(Case("a name with a bracket", {File("A.TXT", 10, 63)},
                     {Run("a [X].LIB 0 A.TXT"), Run("d A[B.LIB 0")}),
                "'[' is no character of a DOS name",
                {Failure("adding A.TXT to [X].LIB [new file]", 3), Failure("", 3)}));
  add(Differing(
      Case("a name with a byte above 0x7F", {File("A.TXT", 10, 64)}, {Run("a \xe9T.LIB 0 A.TXT")}),
      "DOSBox refuses names with bytes of 0x80 and up (MS-DOS takes them)",
      {Failure("adding A.TXT to \xe9T.LIB [new file]", 3)}));
  add(Case("a missing directory written with a slash", {File("A.TXT", 10, 64)},
           {Run("d NODIR/X.LIB 0"), Run("a NODIR/X.LIB 0 A.TXT"), Run("a X.LIB 0 NODIR/A.TXT")}));
  add(Case("an output file that is a directory",
           {{"LIB.LIB", BuildLibrary({{"SUB.TXT", "sub"}})}, {"SUB.TXT/", ""}},
           {Run("x LIB.LIB 0 SUB.TXT")}));
  add(Case("IndexPos at 2 GiB and more", {{"LIB.LIB", BuildLibrary({{"A.TXT", "aaa"}})}},
           {Run("d LIB.LIB -1"), Run("d LIB.LIB $80000000"), Run("x LIB.LIB -2437 A.TXT")}));

  // Ctrl-C through the program's int 23h handler, raised at a read of standard input as
  // DOS raises it (BREAK.COM): the run ends with 255 after the text before the read, and
  // nothing is added.
  {
    const std::string lib = BuildLibrary(Entries(40));
    DosCase c = Differing(
        Case("Ctrl-C at the banner's wait and at a page prompt",
             {{"LIB.LIB", lib}, File("NEW.TXT", 50, 51)},
             {CtrlCAt("/(C) a LIB.LIB 0 NEW.TXT", "authors\r\n\x1a"),
              CtrlCAt("d LIB.LIB 0", "[ENTER to continue]"), Run("d LIB.LIB 0")}),
        "Ctrl-C is typed at DOS's console only; the Linux build's own suite sends it as SIGINT",
        {});
    c.AlsoCheck = [lib](const CaseResult& dos) {
      EXPECT_TRUE(dos.Files.at("LIB.LIB") == lib)
          << "Ctrl-C at the banner left the library changed";
    };
    add(std::move(c));
  }
  // A library behind other data, its index past the end of the file: DOSBox's FAT driver
  // puts such a position at the file's end, where MS-DOS keeps it and fills the gap with
  // the next write. The library must be where it was asked for, on every DOS.
  add(Case("add to a library past the end of a short file on a floppy",
           {File("PRE.DAT", 100, 17), File("A.TXT", 30, 18), File("B.TXT", 40, 19)},
           {Run("a PRE.DAT 5000 A.TXT"), Run("d PRE.DAT 5000"), Run("a PRE.DAT 5000 B.TXT"),
            Run("x PRE.DAT 5000 A.TXT"), Run("d PRE.DAT 5000")},
           Disk::Floppy));
  // An index at 2 GiB or more cannot be written on DOS: the add ends with a short write
  // (101) before anything is recorded, as on Linux where the file may not grow that far.
  // DOSBox moves such a position to the end, on a floppy and on a host directory alike.
  for (const Disk disk : {Disk::Floppy, Disk::Host}) {
    DosCase c = Case(disk == Disk::Floppy ? "add at IndexPos 2 GiB and more on a floppy"
                                          : "add at IndexPos 2 GiB and more",
                     {File("A.TXT", 30, 18), File("PRE.DAT", 100, 17)},
                     {Run("a NEG.LIB -1 A.TXT"), Run("d NEG.LIB -1"),
                      Run("a PRE.DAT $80000000 A.TXT"), Run("d PRE.DAT $80000000")},
                     disk);
    for (DosStep& step : c.Steps) step.LinuxFileSizeLimit = 1 << 20;
    c.AlsoCheck = [](const CaseResult& dos) {
      EXPECT_EQ(dos.Steps[0].Status, 101) << "an index at 4 GiB - 1 was reported written";
      EXPECT_EQ(dos.Steps[2].Status, 101) << "an index at 2 GiB was reported written";
    };
    add(std::move(c));
  }
  // One directory reached through two drive letters: DOS's canonical names differ, so the
  // library is told from the file by its size, date and time. Neither the extract that
  // would cut the library nor the add that would add it to itself may go on (5), and a
  // file that is another one is written as ever. On Linux G:\ is no drive.
  {
    const std::string lib = BuildLibrary({{"LIB.LIB", "inner"}, {"A.TXT", "aaa"}});
    constexpr std::size_t MASTER_INDEX = 2437;
    DosCase c = Differing(
        Case("the library through a second drive letter", {{"LIB.LIB", lib}, File("B.TXT", 20, 93)},
             {Run("x G:\\LIB.LIB 0 LIB.LIB"), Run("a G:\\LIB.LIB 0 L*.*"), Run("d LIB.LIB 0"),
              Run("x G:\\LIB.LIB 0 A.TXT"), Run("a G:\\LIB.LIB 0 B.TXT")}),
        "G: is a drive on DOS only; DOS names the one file twice, C:\\...\\LIB.LIB and "
        "G:\\LIB.LIB",
        {Failure("extracting LIB.LIB from G:\\LIB.LIB...\r\nfound at #1: writing into file...\r\n",
                 5),
         Failure("adding LIB.LIB to G:\\LIB.LIB", 5),
         AsLinux(),
         {"extracting A.TXT from G:\\LIB.LIB...\r\nfound at #2: writing into file...\r\n", 0},
         {"adding B.TXT to G:\\LIB.LIB -OK\r\n\r\n1 file(s) added.\r\n", 0}});
    c.AlsoDriveG = true;
    c.AlsoCheck = [lib](const CaseResult& dos) {
      const std::string& now = dos.Files.at("LIB.LIB");
      EXPECT_EQ(now.size(), lib.size() + 20) << "B.TXT was not added, or more was";
      EXPECT_TRUE(now.substr(MASTER_INDEX, lib.size() - MASTER_INDEX) == lib.substr(MASTER_INDEX))
          << "the library's data was cut or written over";
      EXPECT_TRUE(dos.Files.at("A.TXT") == "aaa") << "the entry was not written out";
    };
    add(std::move(c));
  }
  return cases;
}
}  // namespace

const std::vector<DosCase>& DosCases() {
  static const std::vector<DosCase> cases = MakeCases();
  return cases;
}

std::string DosCaseTestName(std::size_t index) {
  char number[8];
  std::snprintf(number, sizeof number, "C%03zu_", index + 1);
  std::string name = number;
  bool gap = false;
  for (const char c : DosCases()[index].Name) {
    if (std::isalnum(static_cast<unsigned char>(c))) {
      if (gap && name.back() != '_') name += '_';
      name += c;
      gap = false;
    } else {
      gap = true;
    }
  }
  return name;
}
