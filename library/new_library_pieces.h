// The bytes a new library starts with, as the pieces of a file that appears whole.
#pragma once

#include <cstddef>
#include <cstdint>

#include "library/library_options.h"
#include "platform/whole_file.h"

// The default index at IndexPos; with FirstIndexAtZero, the default index at position 0
// and, where IndexPos is not 0, a second copy where a read of the index at IndexPos stops
// in a file that holds only the first: IndexPos itself, or the first copy's end where
// IndexPos lies inside it. Written before the library is named, the second copy means a
// new library is never there without its index at IndexPos. Returns how many pieces
// there are.
std::size_t NewLibraryPieces(std::int32_t indexPos, const LibraryOptions& options,
                             FilePiece (&pieces)[2]);
