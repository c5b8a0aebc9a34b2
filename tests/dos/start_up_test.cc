// ZDRTOOL.EXE's first instructions, read as an 8086 reads them: DOS starts the program at
// the processor check, and everything up to the check's end (the refusal below a 386
// included) must run on an 8086, so it holds no operand- or address-size prefix, no FS or
// GS, and no opcode an 80186 or later brought.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {
fs::path DosBuild() {
  const char* exe = std::getenv("ZDR_DOS_EXE");
  return exe && *exe ? fs::path(exe).parent_path() : fs::path(ZDR_SOURCE_DIR) / "build-dos";
}

// What a shell command printed on standard output.
std::string Output(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  char chunk[4096];
  for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) out.append(chunk, n);
  pclose(pipe);
  return out;
}

// A symbol's address in the linked image (code offsets from 0), or -1.
long SymbolAddress(const fs::path& elf, const std::string& name) {
  std::istringstream lines(Output("nm '" + elf.string() + "'"));
  std::string address, kind, symbol;
  while (lines >> address >> kind >> symbol)
    if (symbol == name) return std::strtol(address.c_str(), nullptr, 16);
  return -1;
}

struct Instruction {
  std::string Line;
  std::vector<unsigned> Bytes;
};

// The instructions from `start` up to `stop`, as objdump decodes them for an 8086.
std::vector<Instruction> Disassembly(const fs::path& elf, long start, long stop) {
  char range[64];
  std::snprintf(range, sizeof range, " --start-address=0x%lx --stop-address=0x%lx", start, stop);
  std::istringstream lines(Output("objdump -d -m i8086 --insn-width=16" + std::string(range) +
                                  " '" + elf.string() + "'"));
  std::vector<Instruction> found;
  for (std::string line; std::getline(lines, line);) {
    // "      23:\t0e                \tpush   %cs"
    const std::size_t colon = line.find(":\t");
    if (colon == std::string::npos || line.find_first_not_of(' ') == colon) continue;
    const std::size_t bytesEnd = line.find('\t', colon + 2);
    std::istringstream hex(line.substr(colon + 2, bytesEnd - colon - 2));
    Instruction instruction{line, {}};
    for (std::string byte; hex >> byte;)
      instruction.Bytes.push_back(static_cast<unsigned>(std::stoul(byte, nullptr, 16)));
    if (!instruction.Bytes.empty()) found.push_back(instruction);
  }
  return found;
}

// Why an 8086 cannot run the instruction, or empty when it can.
std::string NotFor8086(const std::vector<unsigned>& bytes) {
  for (const unsigned byte : bytes) {
    switch (byte) {
      case 0x26:
      case 0x2E:
      case 0x36:
      case 0x3E:
      case 0xF0:
      case 0xF2:
      case 0xF3:
        continue;  // the 8086's own segment, lock and repeat prefixes
      case 0x64:
      case 0x65:
        return "an FS or GS prefix (386)";
      case 0x66:
        return "an operand-size prefix (386)";
      case 0x67:
        return "an address-size prefix (386)";
      case 0x0F:
        return "a two-byte opcode (286 or later)";
      case 0xC0:
      case 0xC1:
      case 0xC8:
      case 0xC9:
        return "an opcode of the 80186 or later";
      default:
        if (byte >= 0x60 && byte <= 0x6F) return "an opcode of the 80186 or later";
        return "";
    }
  }
  return "prefixes only";
}

TEST(DosStartUp, RunsOnlyWhatAn8086RunsUntilTheProcessorIsChecked) {
  const fs::path elf = DosBuild() / "zdrtool.elf";
  const fs::path exe = DosBuild() / "ZDRTOOL.EXE";
  ASSERT_TRUE(fs::exists(elf) && fs::exists(exe)) << "no DOS build in " << DosBuild();
  const long start = SymbolAddress(elf, "_start");
  const long checked = SymbolAddress(elf, "zdr_processor_checked");
  ASSERT_EQ(start, 0) << "the entry is not first in the code segment";
  ASSERT_GT(checked, start) << "no processor check (zdr_processor_checked) after the entry";

  // DOS starts the program where the MZ header says: there, at the check.
  const std::string header = ReadBytes(exe).substr(0, 0x18);
  ASSERT_EQ(header.size(), 0x18u);
  const unsigned ip = static_cast<unsigned char>(header[0x14]) |
                      static_cast<unsigned>(static_cast<unsigned char>(header[0x15])) << 8;
  const unsigned cs = static_cast<unsigned char>(header[0x16]) |
                      static_cast<unsigned>(static_cast<unsigned char>(header[0x17])) << 8;
  EXPECT_EQ(ip, static_cast<unsigned>(start));
  EXPECT_EQ(cs, 0u);

  const std::vector<Instruction> code = Disassembly(elf, start, checked);
  ASSERT_FALSE(code.empty()) << "objdump decoded nothing";
  std::string listing;
  for (const Instruction& instruction : code) listing += instruction.Line + "\n";
  for (const Instruction& instruction : code) {
    const std::string why = NotFor8086(instruction.Bytes);
    EXPECT_TRUE(why.empty()) << why << ":\n" << instruction.Line << "\nin\n" << listing;
  }
  std::cout << "the start-up up to the processor check:\n" << listing;
}
}  // namespace
