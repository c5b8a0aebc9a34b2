// A program outside the tree that uses the installed libzdr: it adds a file's bytes to a
// library (made when missing) and prints each entry with its first bytes, so a build
// against the installed package shows that the headers, the library and its link line
// are complete.
//   zdr-consumer LIBRARY NAME TEXT
#include <zdr/zdr.h>

#include <cstdio>
#include <span>
#include <string_view>

int main(int argc, char** argv) {
  if (argc != 4) return std::fprintf(stderr, "usage: zdr-consumer LIBRARY NAME TEXT\n"), 2;
  zdr::OpenOptions options;
  options.mode = zdr::Mode::edit;  // add to it, and make it when it is missing
  options.create_if_missing = true;
  auto library = zdr::Library::open(argv[1], options);
  if (!library) return std::fprintf(stderr, "%s\n", library.error().message().c_str()), 1;
  const std::string_view text = argv[3];
  auto added = library->add_bytes(argv[2], std::as_bytes(std::span(text)));
  if (!added) return std::fprintf(stderr, "%s\n", added.error().message().c_str()), 1;
  for (const zdr::Entry& entry : library->entries()) {
    auto bytes = library->read(entry);
    if (!bytes) return std::fprintf(stderr, "%s\n", bytes.error().message().c_str()), 1;
    std::printf("#%u %s %d bytes: %.*s\n", entry.slot, entry.filename.c_str(), entry.size,
                static_cast<int>(bytes->size()), reinterpret_cast<const char*>(bytes->data()));
  }
}
