// The tool at a real terminal (a pseudo-terminal): text is on the screen before a wait
// begins, Enter ends a wait, Ctrl-C at a wait ends the run with 255 and nothing more, and
// the control bytes of a library or of a name a search found never reach the terminal.
#include "support/terminal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>

#include "support/library_file.h"
#include "support/temp_dir.h"
#include "support/tool_run.h"

namespace {

const std::string BANNER_END = "(c) 2026 the zdrtool authors\r\n\x1A";

TEST(TerminalBanner, ShownBeforeInputAndEnterEndsTheWait) {
  TempDir dir;
  Terminal tty(dir.Path(), {"/(C)", "lib", "0"});
  ASSERT_TRUE(tty.WaitForScreenEnding(BANNER_END)) << tty.Screen();
  tty.Type("\r");
  EXPECT_EQ(tty.Finish(), 0);
  EXPECT_TRUE(tty.Screen().ends_with(BANNER_END));
}

TEST(TerminalBanner, CtrlCDuringTheWaitEndsWith255AndNothingMore) {
  TempDir dir;
  Terminal tty(dir.Path(), {"/(C)"});
  ASSERT_TRUE(tty.WaitForScreenEnding(BANNER_END)) << tty.Screen();
  tty.Type("\x03");
  EXPECT_EQ(tty.Finish(), 255);
  EXPECT_TRUE(tty.Screen().ends_with(BANNER_END)) << "no invalid-index line may follow";
}

std::string LibraryOfOneByteEntries(int entries) {
  std::vector<std::pair<std::string, std::string>> files;
  for (int i = 1; i <= entries; ++i) files.emplace_back("F" + std::to_string(i) + ".DAT", "x");
  return BuildLibrary(files);
}

TEST(TerminalListing, PromptIsShownAndEnterContinues) {
  TempDir dir;
  WriteBytes(dir / "lib", LibraryOfOneByteEntries(19));
  Terminal tty(dir.Path(), {"d", "lib", "0"});
  ASSERT_TRUE(tty.WaitForScreenEnding("[ENTER to continue]")) << tty.Screen();
  EXPECT_EQ(tty.Screen().find("F19"), std::string::npos) << "entry 19 belongs to the next page";
  tty.Type("\r");
  EXPECT_EQ(tty.Finish(), 0);
  EXPECT_TRUE(tty.Screen().ends_with("\r\n19 file(s) in ZDRfile.\r\n")) << tty.Screen();
}

TEST(TerminalListing, CtrlCAtThePromptEndsWith255) {
  TempDir dir;
  WriteBytes(dir / "lib", LibraryOfOneByteEntries(30));
  Terminal tty(dir.Path(), {"d", "lib", "0"});
  ASSERT_TRUE(tty.WaitForScreenEnding("[ENTER to continue]")) << tty.Screen();
  tty.Type("\x03");
  EXPECT_EQ(tty.Finish(), 255);
  EXPECT_TRUE(tty.Screen().ends_with("[ENTER to continue]")) << tty.Screen();
}
// A crafted library whose title would set the clipboard (OSC 52) and retitle the
// window, and whose entry names would erase their line and move the cursor: at a
// terminal each control byte shows as '?', one column for one byte; through a pipe the
// listing keeps every byte.
// The listing `d` gives of a library of one 1-byte entry, with its title, name and
// extension as shown.
std::string OneEntryListing(const std::string& t, const std::string& n, const std::string& e) {
  return "\r\n   Title: " + t + "\r\nNextFree: 2438\r\nAssuming an 100 record index table.\r\n" +
         "\r\nIndex table                 0         2437\r\n" + n +
         std::string(10 - n.size(), ' ') + e + "      " + "      2437            1\r\n" +
         "\r\n1 file(s) in ZDRfile.\r\n";
}

TEST(TerminalListing, ControlBytesFromTheLibraryShowAsStandIns) {
  const std::string title =
      "T\x1B]52;c;SGk=\x07\x1B]0;owned\x07\x7F"
      "end";
  const std::string name = "\x1B[2K\r\x01";  // 5 bytes: the name column stays 10 wide
  const std::string ext = "\x1B[A";
  std::string library = BuildLibrary({{"X.Y", "x"}});
  PutStr(library, layout::TITLE, title);
  PutStr(library, layout::Entry(1) + layout::NAME, name);
  PutStr(library, layout::Entry(1) + layout::EXT, ext);
  TempDir dir;
  WriteBytes(dir / "lib", library);

  const auto shown = [](std::string text) {
    for (char& c : text)
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    return text;
  };
  Terminal tty(dir.Path(), {"d", "lib", "0"});
  EXPECT_EQ(tty.Finish(), 0);
  EXPECT_EQ(tty.Screen(), OneEntryListing(shown(title), shown(name), shown(ext)));

  const ToolRun piped = RunTool(dir.Path(), {"d", "lib", "0"});
  EXPECT_EQ(piped.Status, 0);
  EXPECT_EQ(piped.Out, OneEntryListing(title, name, ext));
}

// Bytes 0x80 to 0x9F are C1 controls where they stand alone (0x9B is CSI on a terminal
// in 8-bit mode) and in their UTF-8 form C2 80 to C2 9F (CSI, OSC and ST to a UTF-8
// terminal): at a terminal each byte of them shows as '?'. Inside another UTF-8
// character such a byte is that character's (the 9C of U+00DC), and a byte of 0xA0 or
// above is no control: both are shown. Through a pipe the listing keeps every byte.
TEST(TerminalListing, C1ControlsFromTheLibraryShowAsStandIns) {
  const std::string title =
      "\x9B"
      "2J\xC2\x9B"
      "31m\xC2\x9D"
      "0;owned\xC2\x9C\xC3\x9C\xC3\xA9\xA0\xC2";
  const std::string shownTitle = "?2J??31m??0;owned??\xC3\x9C\xC3\xA9\xA0\xC2";
  const std::string name = "\x9D\xC2\x85Z\xE2\x80\x9C";  // OSC, NEL in UTF-8, Z, a quote mark
  const std::string shownName = "???Z\xE2\x80\x9C";
  const std::string ext = "\x84\xC2";  // a lone C1 byte, then a UTF-8 start cut off
  std::string library = BuildLibrary({{"X.Y", "x"}});
  PutStr(library, layout::TITLE, title);
  PutStr(library, layout::Entry(1) + layout::NAME, name);
  PutStr(library, layout::Entry(1) + layout::EXT, ext);
  TempDir dir;
  WriteBytes(dir / "lib", library);

  Terminal tty(dir.Path(), {"d", "lib", "0"});
  EXPECT_EQ(tty.Finish(), 0);
  EXPECT_EQ(tty.Screen(), OneEntryListing(shownTitle, shownName, "?\xC2"));

  const ToolRun piped = RunTool(dir.Path(), {"d", "lib", "0"});
  EXPECT_EQ(piped.Status, 0);
  EXPECT_EQ(piped.Out, OneEntryListing(title, name, ext));
}

// Names a search finds are as untrusted as a library's: a file in a shared directory
// whose name would retitle the window, clear the screen or start a control sequence
// shows its control bytes as '?' on the progress line of `a` at a terminal. The
// library's name, from the command line, is shown as typed; through a pipe every name
// keeps every byte.
TEST(TerminalAdding, ControlBytesInFoundNamesShowAsStandIns) {
  struct Found {
    std::string Name;   // as the directory holds it (and as `a` shows it, upper-cased)
    std::string Shown;  // at a terminal
  };
  const std::vector<Found> found = {
      {"A\x1B]2;PWNED\x07.TXT", "A?]2;PWNED?.TXT"},
      {"B\x1B[2J\x1B[H.TXT", "B?[2J?[H.TXT"},
      {"C\xC2\x9B"
       "2J.TXT",
       "C??2J.TXT"},
      {"D\x9B"
       "2J.TXT",
       "D?2J.TXT"},
      {"E\xC3\x9C.TXT", "E\xC3\x9C.TXT"},  // U+00DC, a letter
  };
  // Typed by the user; a command line cannot hold C0 controls (they split its words).
  const std::string library =
      "LIB\xC2\x9B"
      "7m";
  const auto lines = [&](bool atTerminal) {
    std::string out;
    for (std::size_t i = 0; i < found.size(); ++i)
      out += "adding " + (atTerminal ? found[i].Shown : found[i].Name) + " to " + library +
             (i == 0 ? " [new file]" : "") + " -OK\r\n";
    return out + "\r\n5 file(s) added.\r\n";
  };
  for (const bool atTerminal : {true, false}) {
    SCOPED_TRACE(atTerminal ? "at a terminal" : "through a pipe");
    TempDir dir;
    for (const Found& f : found) WriteBytes(dir / f.Name, f.Name);
    if (atTerminal) {
      Terminal tty(dir.Path(), {"a", library, "0", "*.TXT"});
      EXPECT_EQ(tty.Finish(), 0);
      EXPECT_EQ(tty.Screen(), lines(true));
    } else {
      const ToolRun run = RunTool(dir.Path(), {"a", library, "0", "*.TXT"});
      EXPECT_EQ(run.Status, 0);
      EXPECT_EQ(run.Out, lines(false));
    }
  }
}

// `x` shows only what the command line names, as typed: the request, upper-cased, and
// the library's name. An entry of that name is found and written out exact.
TEST(TerminalExtracting, TheRequestedNameIsShownAsTyped) {
  const std::string entry =
      "\x9B"
      "1M\xC2\x9B.TXT";
  TempDir dir;
  WriteBytes(dir / "lib", BuildLibrary({{entry, "stored bytes"}}));
  Terminal tty(dir.Path(), {"x", "lib", "0",
                            "\x9B"
                            "1m\xC2\x9B.txt"});
  EXPECT_EQ(tty.Finish(), 0);
  EXPECT_EQ(tty.Screen(),
            "extracting " + entry + " from lib...\r\nfound at #1: writing into file...\r\n");
  EXPECT_EQ(ReadBytes(dir / entry), "stored bytes");
}

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += what.size()) ++n;
  return n;
}

TEST(PipedWaits, OneCrLfEndsOneWaitAndALoneLfNone) {
  TempDir dir;
  WriteBytes(dir / "lib", LibraryOfOneByteEntries(100));
  Terminal tty(dir.Path(), {"d", "lib", "0"}, {.PipedInput = true});
  ASSERT_TRUE(tty.WaitForScreenEnding("[ENTER to continue]")) << tty.Screen();
  tty.Type("text before the CR\r\n");
  ASSERT_TRUE(tty.WaitForScreenEnding("[ENTER to continue]"));
  tty.Settle();
  EXPECT_EQ(Count(tty.Screen(), "[ENTER to continue]"), 2u);
  EXPECT_NE(tty.Screen().find("F42 "), std::string::npos);
  EXPECT_EQ(tty.Screen().find("F43 "), std::string::npos);
  EXPECT_EQ(tty.Screen().find("text before"), std::string::npos);
  tty.Type("\n\n");  // not a terminal: an LF alone ends no line
  tty.Settle();
  EXPECT_EQ(Count(tty.Screen(), "[ENTER to continue]"), 2u);
  tty.Type("\r");
  ASSERT_TRUE(tty.WaitForScreenEnding("[ENTER to continue]"));
  tty.Settle();
  EXPECT_EQ(Count(tty.Screen(), "[ENTER to continue]"), 3u);
  tty.EndInput();  // the end of input ends this wait and every later one
  EXPECT_EQ(tty.Finish(), 0);
  EXPECT_EQ(Count(tty.Screen(), "[ENTER to continue]"), 4u);
  EXPECT_TRUE(tty.Screen().ends_with("\r\n100 file(s) in ZDRfile.\r\n"));
}

TEST(PipedWaits, EndOfTextEndsEveryLaterWaitAtOnce) {
  TempDir dir;
  WriteBytes(dir / "lib", LibraryOfOneByteEntries(100));
  Terminal tty(dir.Path(), {"d", "lib", "0"}, {.PipedInput = true});
  ASSERT_TRUE(tty.WaitForScreenEnding("[ENTER to continue]")) << tty.Screen();
  tty.Type("ab\x1A");  // input stays open: only the 0x1A can end the later waits
  EXPECT_EQ(tty.Finish(), 0);
  EXPECT_EQ(Count(tty.Screen(), "[ENTER to continue]"), 4u);
  EXPECT_TRUE(tty.Screen().ends_with("\r\n100 file(s) in ZDRfile.\r\n"));
}

// Another program's flock on the directory (`flock DIR command`) holds up a run that
// makes a new library there: at a terminal the run says what it waits for, and goes on
// once the lock is let go.
TEST(LockWaits, ANewLibrarySaysItWaitsForItsDirectory) {
  const std::string waiting = " [waiting for the directory's lock]";
  TempDir dir;
  WriteBytes(dir / "A.TXT", "aaa");
  const int held = open(dir.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  Terminal tty(dir.Path(), {"a", "NEW.LIB", "0", "A.TXT"});
  const bool said = tty.WaitForScreenEnding("adding A.TXT to NEW.LIB" + waiting);
  close(held);
  EXPECT_TRUE(said) << tty.Screen();
  EXPECT_EQ(tty.Finish(), 0);
  EXPECT_EQ(tty.Screen(),
            "adding A.TXT to NEW.LIB" + waiting + " [new file] -OK\r\n\r\n1 file(s) added.\r\n");
}
}  // namespace
