// A file's name as zdr holds it (its command line's words, the output names it makes) to
// a path for the API. zdr's text is UTF-8 on every host: POSIX hands the bytes over as
// they are, and on Windows zdr takes its command line in UTF-16 and speaks UTF-8 from
// there. A std::string turned into a path directly would be read in the C runtime's
// code page on Windows, which is no name's.
#pragma once

#include <filesystem>
#include <string_view>

namespace zdr_cli {

std::filesystem::path FilePath(std::string_view text);

}  // namespace zdr_cli
