// Reading zdr-mount's command line with CLI11, as zdr reads its own: the same -p and
// --codepage, help and --version on standard output, a mistake on standard error.
#include "fuse/mount_request.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <iostream>

#include "fuse/messages.h"
#include "zdr/codepage.h"
#include "zdr/index_pos.h"
#include "zdr/version.h"

namespace zdr_mount {
namespace {
// Turns the command line into a MountRequest, or into the status to end with. AddOptions ties each
// option to a field of the request and attaches the two validators, which return an empty string
// to accept a text and a message to refuse it. The parse then fills the request or leaves by an
// exception, which ReadCommandLine turns into output and a status.
std::string ValidPosition(const std::string& text) {
  if (text == "auto" || zdr::parse_index_pos(text)) return {};
  return "not an IndexPos (a decimal number, or hex after 0x or $, or auto): " + text;
}

std::string KnownCodepage(const std::string& text) {
  int codepage = 0;
  try {
    std::size_t used = 0;
    codepage = std::stoi(text, &used);
    // stoi stops at the first character that is no digit: "437x" gives 437 with 3 of 4 characters
    // used, and is refused here.
    if (used != text.size()) return "not a code page number: " + text;
  } catch (const std::exception&) {
    // stoi throws when there is no number at all or when it does not fit an int.
    return "not a code page number: " + text;
  }
  if (!zdr::codepage_known(codepage)) return "code page " + text + " is not known here";
  return {};
}

void AddOptions(CLI::App& line, MountRequest& request) {
  line.add_option("-p,--at", request.at, "IndexPos: decimal, 0x or $ hex, or auto to find it")
      ->type_name("POS")
      ->default_str("0")
      ->check(CLI::Validator(ValidPosition, ""));
  line.add_option("--codepage", request.codepage, "code page of the stored names")
      ->type_name("CP")
      ->default_val(437)
      ->check(CLI::Validator(KnownCodepage, ""));
  line.add_flag("-f,--foreground", request.foreground,
                "stay in the foreground (the default goes to the background once mounted)");
  // Each -o takes just one value; otherwise the list would also swallow the LIB and MOUNTPOINT
  // that follow it.
  line.add_option("-o", request.fuse_options, "mount options for FUSE (OPT[,OPT...]), as sshfs")
      ->type_name("OPT")
      ->allow_extra_args(false);
  line.add_option("LIB", request.library, "the library file")->required();
  line.add_option("MOUNTPOINT", request.mountpoint, "the directory to mount it on")->required();
}
}  // namespace

ReadLine ReadCommandLine(int argc, char** argv) {
  CLI::App line(
      "zdr mount: a library as a read-only directory, through FUSE; unmount it with "
      "fusermount3 -u MOUNTPOINT",
      "zdr mount");
  line.set_version_flag("--version", std::string("zdr mount ") + zdr::version);
  MountRequest request;
  AddOptions(line, request);
  try {
    // Help and version arrive as exceptions derived from ParseError, so their handlers have to
    // come before its own.
    line.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::cout << line.help() << std::flush;
    // The stream is tested after the flush, so help that could not be written ends with 2.
    return {std::nullopt, std::cout ? 0 : 2};
  } catch (const CLI::CallForVersion& version) {
    std::cout << version.what() << "\n" << std::flush;
    return {std::nullopt, std::cout ? 0 : 2};
  } catch (const CLI::ParseError& error) {
    Say(std::string(error.what()) + " (see zdr mount --help)");
    return {std::nullopt, 2};
  }
  return {request, 0};
}

}  // namespace zdr_mount
