// FAT floppy images (1.44 MB) for the DOS suite, made and read back with mtools.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "dos/dos_case.h"

// The size of FILL.BIN that leaves `room` bytes free on a floppy that holds `files`
// (each file takes whole 512-byte clusters, each directory one cluster).
long FillSize(const std::vector<DosFile>& files, long room);

// A fresh image holding `files` in their order, then FILL.BIN when room >= 0, the files
// named in `readOnly` given the read-only attribute. Empty when it was made as asked,
// else what went wrong.
std::string MakeFloppy(const std::filesystem::path& image, const std::vector<DosFile>& files,
                       long room, const std::vector<std::string>& readOnly);

// What `fsck.fat -n` (dosfstools; it changes nothing) reports amiss on the image, as
// CaseResult::FsckFindings holds it; nullopt when fsck.fat could not be run.
std::optional<std::string> FsckFindings(const std::filesystem::path& image);

// Every file and directory on the image, as CaseResult::Files names them.
std::map<std::string, std::string> FloppyFiles(const std::filesystem::path& image);

// Every file and directory below `dir`, the same way.
std::map<std::string, std::string> TreeFiles(const std::filesystem::path& dir);
