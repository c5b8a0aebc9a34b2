// The old behaviours zdrtool keeps for its users' sake and a new caller leaves off: the
// core follows each only where the caller turns it on.
#pragma once

struct LibraryOptions {
  // A new library's master index is written at position 0, and a second copy where a read
  // at IndexPos stops in a file that holds only the first (NewLibraryPieces). Off: the one
  // index is written at IndexPos.
  bool FirstIndexAtZero = false;

  // An index a library starts from where it had none at IndexPos (new, or recovered from a
  // file that ends too early) records NextFree as IndexPos + 2437 (counted from IndexPos,
  // so the first file lands 2 x IndexPos + 2437 into the file), and a recovered one is
  // written where the short read stopped. Off: NextFree 2437, right behind the index, and
  // the recovered index written at IndexPos.
  bool NextFreeFromFileStart = false;
};

// zdrtool's choice: every old behaviour on.
inline constexpr LibraryOptions ZDRTOOL_OPTIONS = {true, true};
