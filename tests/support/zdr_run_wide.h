// Running the built zdr on Windows with words of UTF-16 as they stand, also those that no
// UTF-8 can carry (a lone surrogate), which a Windows command line may hold.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "support/zdr_run.h"

ZdrRun RunZdrWide(const std::filesystem::path& dir, const std::vector<std::wstring>& words);
