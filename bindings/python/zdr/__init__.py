"""zdr: libraries of whole files behind a 2437-byte master index, as zdrtool makes them,
read and edited from Python in the shape of zipfile.

    with zdr.open("demo.lib", 0) as library:
        for entry in library.entries:
            print(entry.slot, entry.filename, entry.size)
        library.extractall("out")
"""

from ._errors import (AmbiguousNameError, Error, LockTimeoutError, NoSuchEntryError,
                      NotFoundError, OutputExistsError, PermissionDeniedError)
from ._entry_file import EntryFile
from ._library import Candidate, Entry, Finding, Library, open, scan
from ._zdr import version as __version__

__all__ = [
    "AmbiguousNameError", "Candidate", "Entry", "EntryFile", "Error", "Finding", "Library",
    "LockTimeoutError", "NoSuchEntryError", "NotFoundError", "OutputExistsError",
    "PermissionDeniedError", "open", "scan",
]
