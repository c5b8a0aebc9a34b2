"""zdr.open and zdr.Library: a library file opened at its IndexPos, shaped like
zipfile.ZipFile for scripts; every call goes to libzdr (zdr._zdr) without the GIL."""

import builtins
import os
from typing import NamedTuple

from . import _zdr
from ._entry_file import EntryFile
from ._errors import Error

Entry = _zdr.Entry


class Finding(NamedTuple):
    """What Library.check found: kind ("overlap", "data-past-end", ...), the row's slot
    (0 where it concerns no row) and one line of plain English."""
    kind: str
    slot: int
    message: str


def _timeout_seconds(timeout):
    if timeout is None:
        return None
    timeout = float(timeout)
    if timeout < 0:
        raise ValueError("timeout must be 0 or more seconds")
    return timeout


def open(path, pos=0, mode="r", *, codepage=437, timeout=None):
    """Opens the library file at `path` with its master index at byte `pos` (IndexPos).

    mode "r" reads; "a" adds and edits too, and makes the library when the file is
    missing. codepage: the code page of the stored names and title. timeout: seconds a
    call waits for a lock another program holds (None: as long as it takes), then
    TimeoutError.
    """
    if mode not in ("r", "a"):
        raise ValueError(f"mode must be 'r' or 'a', not {mode!r}")
    if not isinstance(pos, int) or isinstance(pos, bool):
        raise TypeError("pos must be an int")
    native = _zdr.open_library(os.fsencode(path), pos, mode == "a", codepage,
                               _timeout_seconds(timeout))
    return Library(native, path, mode)


class Library:
    """An open library: its entries from a snapshot of the master index, their bytes, and
    (mode "a") the edits. A context manager; close() lets the file and its locks go."""

    def __init__(self, native, path, mode):
        self._native = native
        self.filename = os.fspath(path)
        self.mode = mode

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def __repr__(self):
        state = "closed" if self.closed else f"mode={self.mode!r}"
        return f"<zdr.Library {self.filename!r} {state}>"

    def close(self):
        """Lets the library go; calls under way in other threads finish first."""
        self._native.close()

    @property
    def closed(self):
        return self._native.closed

    # The snapshot ---------------------------------------------------------------------

    @property
    def entries(self):
        """The entries in use, in slot order, as a new list."""
        return self._native.entries()

    def namelist(self):
        return [entry.filename for entry in self.entries]

    @property
    def title(self):
        return self._native.title()

    @property
    def raw_title(self):
        return self._native.raw_title()

    @property
    def next_free(self):
        return self._native.next_free()

    @property
    def position(self):
        """IndexPos: the file byte where the master index begins."""
        return self._native.index_pos()

    @property
    def codepage(self):
        return self._native.codepage

    def refresh(self):
        """Reads the index again, for what another program changed since."""
        self._native.refresh()

    def getentry(self, name):
        """The one entry named `name` (NAME.EXT, any case): KeyError (zdr.Error) when
        none is, LookupError (zdr.Error) naming the slots when several are."""
        return self._native.find(name)

    def find_all(self, name):
        """Every entry named `name`, in slot order."""
        return self._native.find_all(name)

    def _entry(self, entry_or_name):
        if isinstance(entry_or_name, Entry):
            return entry_or_name
        if isinstance(entry_or_name, str):
            return self.getentry(entry_or_name)
        raise TypeError(f"an Entry or a name, not {type(entry_or_name).__name__}")

    # Reading --------------------------------------------------------------------------

    def read(self, entry_or_name):
        """The entry's bytes, all of them."""
        return self._native.read(self._entry(entry_or_name))

    def open(self, entry_or_name, mode="r"):
        """A binary file object over the entry's bytes (read, seek, tell)."""
        if mode != "r":
            raise ValueError("an entry opens for reading only ('r')")
        entry = self._entry(entry_or_name)
        self._native.entries()  # a closed library raises here, not at the first read
        return EntryFile(self._native, entry)

    def _named(self):
        return self._native.output_names()

    def extract(self, entry_or_name, path=".", overwrite=False):
        """Writes the entry into directory `path` (made when missing) under its
        path-safe output name, as extractall names it; returns the file's path."""
        entry = self._entry(entry_or_name)
        for candidate, name in self._named():
            if candidate == entry:
                return self._write(candidate, name, path, overwrite)
        raise Error("changed", 0, f"{self.filename}: extract: the entry is no longer as "
                    "listed: refresh and retry", self.filename, "extract", entry.filename)

    def extractall(self, path=".", overwrite=False):
        """Writes every entry into directory `path` (made when missing) under path-safe
        names: never outside it, never through a link, never over a file unless
        `overwrite`. Stops at the first entry that cannot be written, raising its error;
        returns the paths written, in slot order."""
        return [self._write(entry, name, path, overwrite) for entry, name in self._named()]

    def _write(self, entry, name, directory, overwrite):
        os.makedirs(directory, exist_ok=True)
        to = os.path.join(os.fspath(directory), name)
        self._native.extract(entry, os.fsencode(to), overwrite)
        return to

    def check(self):
        """The structural findings: none for a sound library."""
        return [Finding(*found) for found in self._native.check()]

    # Edits (mode "a") -----------------------------------------------------------------

    def add(self, path, name=None):
        """Adds the file at `path` under `name` (NAME.EXT), or under its own file name."""
        return self._native.add_file(os.fsencode(path), name)

    def add_bytes(self, name, data):
        """Adds `data` (bytes or any buffer) under `name` (NAME.EXT)."""
        return self._native.add_bytes(name, data)

    def replace(self, entry_or_name, data_or_path):
        """New bytes for the entry: bytes (or any buffer), or a str or path-like naming
        a file whose bytes are taken."""
        entry = self._entry(entry_or_name)
        if isinstance(data_or_path, (str, os.PathLike)):
            data_or_path = self._source_bytes(data_or_path)
        return self._native.replace(entry, data_or_path)

    def _source_bytes(self, path):
        # The library itself would be read while it grows: refused, as add refuses it.
        try:
            same = os.path.samefile(path, self.filename)
        except OSError:
            same = False
        if same:
            raise Error("same_file", 0, f"{os.fspath(path)}: replace: the file is the "
                        "library itself", os.fspath(path), "replace")
        with builtins.open(path, "rb") as source:
            return source.read()

    def remove(self, entry_or_name):
        """Removes the entry; the later rows move up one slot."""
        self._native.remove(self._entry(entry_or_name))

    def rename(self, entry_or_name, newname):
        """Gives the entry a new 8.3 name; returns it as it is now."""
        return self._native.rename(self._entry(entry_or_name), newname)

    def compact(self):
        """Rewrites the library without the holes edits left."""
        self._native.compact()


class Candidate(NamedTuple):
    """A place in a file where a master index plausibly begins (zdr.scan)."""
    position: int
    confidence: str
    file_count: int
    title: str
    raw_title: bytes
    next_free: int
    reasons: list


def scan(path, all=False, *, codepage=437):
    """Every candidate for a library inside the file at `path`, in position order: each
    with its IndexPos (position), confidence ("high", "medium"; "low" too with all),
    file_count and title."""
    return [Candidate(*found) for found in _zdr.scan(os.fsencode(path), all, codepage)]
