// Helpers for the tests of the public API: bytes between std::string and std::byte
// spans, and a Library opened or the test stopped with the error's message.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "zdr/zdr.h"

inline std::span<const std::byte> AsBytes(std::string_view text) {
  return std::as_bytes(std::span(text.data(), text.size()));
}

inline std::string AsText(std::span<const std::byte> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Options for an edit-mode open at `pos`, the library made when missing.
inline zdr::OpenOptions EditOptions(std::int64_t pos = 0) {
  zdr::OpenOptions options;
  options.index_pos = pos;
  options.mode = zdr::Mode::edit;
  options.create_if_missing = true;
  return options;
}

// The library, or a fatal failure naming the error (the caller checks HasFatalFailure
// through ASSERT_NO_FATAL_FAILURE or uses the value only when ok()).
inline zdr::Result<zdr::Library> OpenLibrary(const std::filesystem::path& path,
                                             const zdr::OpenOptions& options = {}) {
  auto library = zdr::Library::open(path, options);
  EXPECT_TRUE(library.ok()) << (library.ok() ? "" : library.error().message());
  return library;
}

// The filenames of the entries in slot order, each as "#slot NAME.EXT @offset +size".
inline std::vector<std::string> Listing(const std::vector<zdr::Entry>& entries) {
  std::vector<std::string> lines;
  for (const zdr::Entry& e : entries)
    lines.push_back("#" + std::to_string(e.slot) + " " + e.filename + " @" +
                    std::to_string(e.offset) + " +" + std::to_string(e.size));
  return lines;
}
