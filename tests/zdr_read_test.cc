// zdr's reading subcommands from outside on the README's example library: exact
// transcripts, the JSON parsed back field by field (valid UTF-8 whatever the stored
// bytes), check's findings, and -p auto's one sound library or refusal.
#include <gtest/gtest.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <set>

#include "support/library_file.h"
#include "support/raw_library.h"
#include "support/temp_dir.h"
#include "support/well_formed_utf8.h"
#include "support/zdr_example.h"
#include "support/zdr_run.h"

namespace {
using nlohmann::json;

// Pads on the left with spaces, so Right(12345, 10) is five spaces and then the digits. The number
// must have no more digits than width: the subtraction is unsigned and would wrap round to a huge
// count.
std::string Right(std::size_t value, int width) {
  std::string text = std::to_string(value);
  return std::string(static_cast<std::size_t>(width) - text.size(), ' ') + text;
}

// Cuts the text at its line ends and parses the pieces one by one, so an object spread over two
// lines fails to parse. Empty text gives an empty vector, which is why callers check the count
// before they index into the result.
std::vector<json> JsonLines(const std::string& text) {
  std::vector<json> objects;
  std::size_t from = 0;
  while (from < text.size()) {
    const std::size_t end = text.find('\n', from);
    EXPECT_NE(end, std::string::npos) << "a JSON line without its line end";
    // EXPECT_NE lets the function go on, so the break is needed: npos + 1 is 0, and the loop would
    // start again from the first line without end.
    if (end == std::string::npos) break;
    objects.push_back(json::parse(text.substr(from, end - from)));
    from = end + 1;
  }
  return objects;
}

TEST(ZdrRead, TranscriptOfTheReadmeExample) {
  TempDir dir;
  const ExampleLibrary example = MakeExampleLibrary(dir.Path());
  // ls sets the size right-aligned in ten columns; the README's length is taken from the example,
  // so the expected rows follow the file.
  const std::string size = Right(example.Size, 10);
  // One number serves both NextFree and the file size in info's transcript, because the library's
  // data ends exactly where the file does.
  const std::string total = std::to_string(example.NextFree);
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out, err;
  };
  // The cases share one directory and run in order. The -0 case gives its string a length of 10,
  // nine letters and the NUL, since a plain literal would end before the NUL. An entry that is not
  // there is status 1, not the 2 of a usage error, and README without its extension does not find
  // README.MD.
  const Case cases[] = {
      {{"ls", "demo.lib"}, 0, "  1  README.MD    " + size + "       2437\n", ""},
      {{"ls", "-l", "demo.lib"},
       0,
       "Title: Varnolt Zandrel [ZDR] - Data File\n  1  README.MD    " + size +
           "       2437       2437\n",
       ""},
      {{"ls", "-0", "demo.lib"}, 0, std::string("README.MD\0", 10), ""},
      {{"info", "demo.lib"},
       0,
       "IndexPos:  0\nTitle:     Varnolt Zandrel [ZDR] - Data File\nFileCount: 1\nNextFree:  " +
           total + "\nFile size: " + total + "\n",
       ""},
      {{"check", "demo.lib"}, 0, "", ""},
      {{"cat", "demo.lib", "README.MD"}, 0, example.Readme, ""},
      {{"cat", "demo.lib", "readme.md"}, 0, example.Readme, ""},
      {{"cat", "demo.lib", "#1"}, 0, example.Readme, ""},
      {{"cat", "demo.lib", "#2"}, 1, "", "zdr: cat: demo.lib: no entry #2\n"},
      {{"cat", "demo.lib", "README"}, 1, "", "zdr: cat: demo.lib: no entry README\n"},
      {{"scan", "demo.lib"}, 0, "0 0x0 high 1 Varnolt Zandrel [ZDR] - Data File\n", ""},
      {{"extract", "-v", "-C", "out", "demo.lib"}, 0, "out/README.MD\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front() + " " + c.args.at(1));
    const ZdrRun run = RunZdr(dir.Path(), c.args);
    EXPECT_EQ(run.Status, c.status);
    EXPECT_EQ(run.Out, c.out);
    EXPECT_EQ(run.Err, c.err);
  }
  // Relies on the extract case above having made out/; its transcript shows the name alone, so the
  // bytes are compared here.
  EXPECT_EQ(ReadBytes(dir / "out" / "README.MD"), example.Readme);
}

TEST(ZdrRead, JsonReadsBackFieldByField) {
  TempDir dir;
  const ExampleLibrary example = MakeExampleLibrary(dir.Path());
  const std::vector<json> entries = JsonLines(RunZdr(dir.Path(), {"ls", "--json", "demo.lib"}).Out);
  // Must be an ASSERT: front() on an empty vector is undefined, so the test has to stop here if ls
  // printed nothing.
  ASSERT_EQ(entries.size(), 1u);
  const json& entry = entries.front();
  EXPECT_EQ(entry.at("slot"), 1);
  EXPECT_EQ(entry.at("name"), "README");
  EXPECT_EQ(entry.at("ext"), "MD");
  EXPECT_EQ(entry.at("filename"), "README.MD");
  // The stored bytes in hex, two digits a byte: 52 45 41 44 4d 45 is README, and 4d 44 below is
  // MD.
  EXPECT_EQ(entry.at("raw_name"), "524541444d45");
  EXPECT_EQ(entry.at("raw_ext"), "4d44");
  EXPECT_EQ(entry.at("offset"), 2437);
  EXPECT_EQ(entry.at("size"), example.Size);
  // Equal to offset here, where the library starts at position 0 of its file.
  EXPECT_EQ(entry.at("position"), 2437);

  const std::vector<json> info = JsonLines(RunZdr(dir.Path(), {"info", "--json", "demo.lib"}).Out);
  ASSERT_EQ(info.size(), 1u);
  EXPECT_EQ(info[0].at("index_pos"), 0);
  EXPECT_EQ(info[0].at("title"), "Varnolt Zandrel [ZDR] - Data File");
  EXPECT_EQ(info[0].at("file_count"), 1);
  EXPECT_EQ(info[0].at("next_free"), example.NextFree);
  EXPECT_EQ(info[0].at("file_size"), example.NextFree);

  const std::vector<json> found = JsonLines(RunZdr(dir.Path(), {"scan", "--json", "demo.lib"}).Out);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].at("position"), 0);
  EXPECT_EQ(found[0].at("confidence"), "high");
  EXPECT_EQ(found[0].at("file_count"), 1);
  EXPECT_EQ(found[0].at("next_free"), example.NextFree);
  EXPECT_EQ(found[0].at("title"), "Varnolt Zandrel [ZDR] - Data File");
  // The key is there even with nothing to say: at() throws on a missing key, so a high candidate
  // must carry an empty array.
  EXPECT_EQ(found[0].at("reasons"), json::array());
}

TEST(ZdrRead, StoredBytesAreDecodedFromTheCodePage) {
  TempDir dir;
  // 0x82 0xE1 are "é" and "ß" in code page 437, "é" and "ß" in 850 too; 0x9D is "¥" in
  // 437 and "Ø" in 850; 0x01 a control byte, 0xFF no letter at all.
  WriteBytes(dir / "odd.lib",
             LibraryWithRows({{"\x82T\xE1", "\x9D", "one"}, {"A\x01", "\xFF", "two"}}));
  struct Case {
    std::string codepage;
    std::vector<std::string> filenames;
  };
  // The two code pages differ in one character of these rows, the 0x9D, which reads as C2 A5 under
  // 437 and C3 98 under 850. That one shows that --codepage is obeyed. 0xFF comes out as a
  // no-break space (C2 A0) in both.
  const Case cases[] = {
      {"437", {"\xC3\xA9T\xC3\x9F.\xC2\xA5", "A\x01.\xC2\xA0"}},
      {"850", {"\xC3\xA9T\xC3\x9F.\xC3\x98", "A\x01.\xC2\xA0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.codepage);
    const ZdrRun run = RunZdr(dir.Path(), {"ls", "--json", "--codepage", c.codepage, "odd.lib"});
    ASSERT_EQ(run.Status, 0) << run.Err;
    // Checked on the raw output, before the parser has touched it.
    EXPECT_TRUE(IsWellFormedUtf8(run.Out));
    const std::vector<json> entries = JsonLines(run.Out);
    ASSERT_EQ(entries.size(), 2u);
    for (std::size_t i = 0; i < entries.size(); ++i)
      EXPECT_EQ(entries[i].at("filename"), c.filenames[i]);
    // The raw fields do not depend on the code page: 0x82, T (0x54) and 0xE1 are the same hex in
    // both cases, so a script can still get at the stored bytes.
    EXPECT_EQ(entries[0].at("raw_name"), "8254e1");
    EXPECT_EQ(entries[1].at("raw_ext"), "ff");
  }
  // For people the control byte is shown as "?", never written to the terminal as it is.
  const ZdrRun plain = RunZdr(dir.Path(), {"ls", "odd.lib"});
  // No --codepage is given here; 0xFF reads as C2 A0 under both pages tested above, so the line
  // does not tell which one is the default.
  EXPECT_NE(plain.Out.find("  2  A?.\xC2\xA0 "), std::string::npos) << plain.Out;
}

// JSON's own escapes, byte for byte: the quote and the backslash, the short forms of
// control characters, \u00XX for the others; DEL and letters of the code page (here Ç
// and ß) as they are.
TEST(ZdrRead, JsonLinesEscapeExactlyWhatJsonMust) {
  TempDir dir;
  // Data sizes of 1, 2 and 0 bytes put the rows at offsets 2437, 2438 and 2440. The second
  // extension needs its length of 2, as it begins with a NUL. The third row has no extension, so
  // its filename has no dot.
  WriteBytes(dir / "esc.lib", LibraryWithRows({{"A\"B\\C", "\b\f", "1"},
                                               {"\n\r\t\x1F", std::string("\0\x7F", 2), "22"},
                                               {"\x80\xE1", "", ""}}));
  const ZdrRun run = RunZdr(dir.Path(), {"ls", "--json", "esc.lib"});
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Err, "");
  // Raw literals keep the backslashes that JSON must show. The bytes that must appear as
  // themselves, 0x7F and the UTF-8 letters, stand in ordinary literals between them, because a raw
  // literal would not turn \x7F into a byte.
  const std::string expected =
      R"({"slot":1,"name":"A\"B\\C","ext":"\b\f","filename":"A\"B\\C.\b\f",)"
      R"("raw_name":"4122425c43","raw_ext":"080c","offset":2437,"size":1,"position":2437})"
      "\n"
      R"({"slot":2,"name":"\n\r\t\u001f","ext":"\u0000)"
      "\x7F"
      R"(","filename":"\n\r\t\u001f.\u0000)"
      "\x7F"
      R"(","raw_name":"0a0d091f","raw_ext":"007f","offset":2438,"size":2,"position":2438})"
      "\n"
      R"({"slot":3,"name":")"
      "\xC3\x87\xC3\x9F"
      R"(","ext":"","filename":")"
      "\xC3\x87\xC3\x9F"
      R"(",)"
      R"("raw_name":"80e1","raw_ext":"","offset":2440,"size":0,"position":2440})"
      "\n";
  EXPECT_EQ(run.Out, expected);
  // Equal bytes alone would not show that the expected text is valid JSON, so the lines are parsed
  // as well.
  for (const json& entry : JsonLines(run.Out)) EXPECT_TRUE(entry.contains("filename"));
}

TEST(ZdrRead, CheckNamesEachFindingWithItsKindAndSlot) {
  TempDir dir;
  std::string damaged = LibraryWithRows({{"A", "TXT", "aaaa"}, {"B", "TXT", "bbbb"}});
  // Row 2's data starts at 2437 + 4 = 2441, so a size of 4000 makes it end at 6441, far behind the
  // eight data bytes the file holds.
  PutI32(damaged, layout::Entry(2) + layout::SIZE, 4000);  // past the file's end
  PutI32(damaged, layout::Entry(1) + layout::SIZE, -1);    // negative
  WriteBytes(dir / "bad.lib", damaged);
  // From here on the name json means this run and hides the type, hence the auto in the loop
  // below.
  const ZdrRun json = RunZdr(dir.Path(), {"check", "--json", "bad.lib"});
  EXPECT_EQ(json.Status, 1);
  EXPECT_EQ(json.Err, "");
  std::vector<std::pair<std::string, int>> findings;
  // A finding without a slot is taken as slot 0, which matches no expected pair, so it fails the
  // comparison instead of throwing.
  for (const auto& finding : JsonLines(json.Out))
    findings.emplace_back(finding.at("kind"), finding.value("slot", 0));
  // Row 2's data now also ends past NextFree, where the next add would write.
  const std::vector<std::pair<std::string, int>> expected = {
      {"data-past-end", 2}, {"next-free-below-data", 2}, {"negative", 1}};
  // Compared as sets: the order of the findings is left open, and a repeated one would not be
  // noticed.
  EXPECT_EQ(std::set(findings.begin(), findings.end()), std::set(expected.begin(), expected.end()));
  const ZdrRun plain = RunZdr(dir.Path(), {"check", "bad.lib"});
  EXPECT_EQ(plain.Status, 1);
  // The wording after the colon is left open; the kind and the slot are what is held fixed.
  EXPECT_NE(plain.Out.find("data-past-end #2: "), std::string::npos) << plain.Out;
  EXPECT_NE(plain.Out.find("negative #1: "), std::string::npos) << plain.Out;
}

// The last line on standard error counts, over all the files, the candidates dropped
// inside another (a library stored as an entry of another) and the low ones not shown;
// nothing is said when every candidate found was shown.
TEST(ZdrRead, ScanEndsWithWhatItDroppedAndLeftOut) {
  TempDir dir;
  MakeExampleLibrary(dir.Path());
  const std::string library = ReadBytes(dir / "demo.lib");
  std::filesystem::create_directory(dir / "outer");
  WriteBytes(dir / "outer" / "INNER.LIB", library);
  ASSERT_EQ(RunZdrtool(dir / "outer", {"a", "outer.lib", "0", "INNER.LIB"}).Status, 0);
  // Cut before its one row's data ends: a low candidate only.
  WriteBytes(dir / "cut.bin", library.substr(0, 2437 + 1));
  const std::string high = "0 0x0 high 1 Varnolt Zandrel [ZDR] - Data File\n";
  // Differs from the high line in its tier alone: the cut file still has its index, so position,
  // count and title read the same.
  const std::string low = "0 0x0 low 1 Varnolt Zandrel [ZDR] - Data File\n";
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out, err;
  };
  // Status 0 needs a high candidate: cut.bin gives 1 even when --all prints its low line. Paths
  // stand before the lines once two files are named, and the closing counts are sums: outer.lib
  // brings the one dropped, cut.bin the one left out.
  const Case cases[] = {
      {{"scan", "outer/outer.lib"}, 0, high, "zdr: scan: candidates dropped inside others: 1\n"},
      {{"scan", "cut.bin"},
       1,
       "",
       "zdr: scan: candidates dropped inside others: 0, low candidates left out: 1 (see "
       "--all)\n"},
      {{"scan", "--all", "cut.bin"}, 1, low, ""},
      {{"scan", "outer/outer.lib", "cut.bin"},
       0,
       "outer/outer.lib: " + high,
       "zdr: scan: candidates dropped inside others: 1, low candidates left out: 1 (see "
       "--all)\n"},
      {{"scan", "demo.lib"}, 0, high, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.at(1) + " " + c.args.back());
    const ZdrRun run = RunZdr(dir.Path(), c.args);
    EXPECT_EQ(run.Status, c.status);
    EXPECT_EQ(run.Out, c.out);
    EXPECT_EQ(run.Err, c.err);
  }
}

TEST(ZdrRead, AutoPositionTakesTheOneSoundLibraryOnly) {
  TempDir dir;
  const ExampleLibrary example = MakeExampleLibrary(dir.Path());
  const std::string library = ReadBytes(dir / "demo.lib");
  WriteBytes(dir / "behind.bin", std::string(7000, 'J') + library);
  // The second copy starts after 7000 filler bytes, the first copy and 100 more, which is what
  // secondAt adds up.
  WriteBytes(dir / "two.bin", std::string(7000, 'J') + library + std::string(100, 'K') + library);
  WriteBytes(dir / "none.bin", std::string(10000, 'N'));
  const std::size_t secondAt = 7000 + library.size() + 100;
  char secondHex[24];
  // %zx gives lower-case digits without leading zeros, the form of a candidate line: 7000 is
  // 0x1b58. The prefix, at most 16 digits for a 64-bit size and the NUL take 19 of the 24 bytes.
  std::snprintf(secondHex, sizeof secondHex, "0x%zx", secondAt);
  const std::string second = std::to_string(secondAt) + " " + secondHex;

  const ZdrRun behind = RunZdr(dir.Path(), {"cat", "-p", "auto", "behind.bin", "README.MD"});
  EXPECT_EQ(behind.Status, 0);
  EXPECT_EQ(behind.Out, example.Readme);

  // Both copies are sound, so neither is taken: the listing stays empty and the candidates come in
  // file order, ready to be named with -p.
  const ZdrRun two = RunZdr(dir.Path(), {"ls", "-p", "auto", "two.bin"});
  EXPECT_EQ(two.Status, 2);
  EXPECT_EQ(two.Out, "");
  EXPECT_EQ(two.Err,
            "zdr: ls: two.bin: 2 libraries found; name one with -p POS\n"
            "zdr: ls: candidate: 7000 0x1b58 high 1 Varnolt Zandrel [ZDR] - Data File\n"
            "zdr: ls: candidate: " +
                second + " high 1 Varnolt Zandrel [ZDR] - Data File\n");

  // Nothing was found at all, so no candidate lines follow the reason.
  const ZdrRun none = RunZdr(dir.Path(), {"info", "-p", "auto", "none.bin"});
  EXPECT_EQ(none.Status, 2);
  EXPECT_EQ(none.Out, "");
  EXPECT_EQ(none.Err, "zdr: info: none.bin: no sound library found; give -p POS\n");

  // For scan itself, finding nothing is an answer with status 1; under -p auto the same file is a
  // refusal with status 2.
  const ZdrRun scanNone = RunZdr(dir.Path(), {"scan", "none.bin"});
  EXPECT_EQ(scanNone.Status, 1);
  EXPECT_EQ(scanNone.Out, "");
  // The file that cannot be opened does not take back the line already found in demo.lib, but it
  // does decide the status.
  const ZdrRun scanMissing = RunZdr(dir.Path(), {"scan", "demo.lib", "missing.bin"});
  EXPECT_EQ(scanMissing.Status, 2);
  EXPECT_EQ(scanMissing.Out, "demo.lib: 0 0x0 high 1 Varnolt Zandrel [ZDR] - Data File\n");
  EXPECT_EQ(scanMissing.Err, "zdr: scan: missing.bin: scan: no such file (DOS 2)\n");
}

}  // namespace
