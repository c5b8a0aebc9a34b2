"""The exceptions of zdr: every failure is a zdr.Error (an OSError); a missing file is
also a FileNotFoundError, a lock wait that ran out a TimeoutError, and so on."""

import errno as _errno


class Error(OSError):
    """A libzdr call failed.

    kind: what went wrong ("not_found", "damaged", "ambiguous", ...), for a script to act
    on; dos_code: the DOS error number zdrtool would end with (0 where it has none);
    filename: the file concerned; operation: what the call was doing; detail: more.
    """

    def __init__(self, kind, dos_code, message, path=None, operation="", detail=""):
        super().__init__(_ERRNO.get(kind), message, path)
        self.kind = kind
        self.dos_code = dos_code
        self.operation = operation
        self.detail = detail

    @property
    def path(self):
        return self.filename

    def __str__(self):
        return self.strerror

    def __reduce__(self):
        return (type(self), (self.kind, self.dos_code, self.strerror, self.filename,
                             self.operation, self.detail))


class NotFoundError(Error, FileNotFoundError):
    """The file, or a directory on its path, is not there."""


class PermissionDeniedError(Error, PermissionError):
    """Refused: a read-only file opened to edit, a directory, a link, a device."""


class LockTimeoutError(Error, TimeoutError):
    """A lock wait passed its timeout: another program holds the library."""


class OutputExistsError(Error, FileExistsError):
    """An output file is there already and overwriting was not asked for."""


class NoSuchEntryError(Error, KeyError):
    """No entry by that name."""


class AmbiguousNameError(Error, LookupError):
    """Several entries have the name; detail names their slots."""


_ERRNO = {
    "not_found": _errno.ENOENT,
    "path_not_found": _errno.ENOENT,
    "too_many_open": _errno.EMFILE,
    "access_denied": _errno.EACCES,
    "short_write": _errno.ENOSPC,
    "device": _errno.EIO,
    "timed_out": _errno.ETIMEDOUT,
    "exists": _errno.EEXIST,
    "invalid_argument": _errno.EINVAL,
}

_CLASS = {
    "not_found": NotFoundError,
    "path_not_found": NotFoundError,
    "access_denied": PermissionDeniedError,
    "timed_out": LockTimeoutError,
    "exists": OutputExistsError,
    "no_such_entry": NoSuchEntryError,
    "ambiguous": AmbiguousNameError,
}


def from_native(kind, dos_code, message, path, operation, detail):
    """The exception for a libzdr Error (called by the native half)."""
    return _CLASS.get(kind, Error)(kind, dos_code, message, path, operation, detail)
