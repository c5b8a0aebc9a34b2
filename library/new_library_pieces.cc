// A new library's pieces: one index, or zdrtool's two copies.
#include "library/new_library_pieces.h"

#include "library/format.h"

// Each piece points at the one default index instead of copying it; when 1 is returned, pieces[1]
// stays untouched.
std::size_t NewLibraryPieces(std::int32_t indexPos, const LibraryOptions& options,
                             FilePiece (&pieces)[2]) {
  const auto at = static_cast<std::uint32_t>(indexPos);
  if (!options.FirstIndexAtZero) {
    pieces[0] = {at, &DefaultIndex(), MASTER_INDEX_SIZE};
    return 1;
  }
  pieces[0] = {0, &DefaultIndex(), MASTER_INDEX_SIZE};
  if (indexPos == 0) return 1;
  // An IndexPos of 10 would overlap the first copy, so the second moves to MASTER_INDEX_SIZE.
  pieces[1] = {at < MASTER_INDEX_SIZE ? MASTER_INDEX_SIZE : at, &DefaultIndex(), MASTER_INDEX_SIZE};
  return 2;
}
