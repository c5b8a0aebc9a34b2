"""The file object Library.open gives: one entry's bytes, read, seek and tell, bounded to
the entry; each read is positional, so any number may be open on one library, in any
threads."""

import io


class EntryFile(io.BufferedIOBase):
    """A read-only binary file over one entry's bytes, from 0 to the entry's size."""

    def __init__(self, library, entry):
        super().__init__()
        self._native = library
        self._entry = entry
        self._size = max(entry.size, 0)
        self._pos = 0
        self.name = entry.filename

    @property
    def entry(self):
        return self._entry

    def readable(self):
        self._check_open()
        return True

    def seekable(self):
        self._check_open()
        return True

    def tell(self):
        self._check_open()
        return self._pos

    def seek(self, offset, whence=io.SEEK_SET):
        self._check_open()
        if whence == io.SEEK_SET:
            target = offset
        elif whence == io.SEEK_CUR:
            target = self._pos + offset
        elif whence == io.SEEK_END:
            target = self._size + offset
        else:
            raise ValueError(f"invalid whence ({whence}, should be 0, 1 or 2)")
        if target < 0:
            raise ValueError(f"negative seek position {target}")
        self._pos = target
        return self._pos

    def readinto(self, buffer):
        self._check_open()
        with memoryview(buffer) as view, view.cast("B") as into:
            wanted = min(len(into), self._size - self._pos)
            if wanted <= 0:
                self._check_size()
                return 0
            got = self._native.read_into(self._entry, self._pos, into[:wanted])
        self._pos += got
        return got

    def readinto1(self, buffer):
        return self.readinto(buffer)

    def read(self, size=-1):
        self._check_open()
        if size is None or size < 0:
            size = self._size - self._pos
        count = max(0, min(size, self._size - self._pos))
        if count == 0:
            self._check_size()
            return b""
        data = bytearray(count)
        got = self.readinto(data)
        return bytes(data[:got]) if got != count else bytes(data)

    def read1(self, size=-1):
        return self.read(size)

    def readall(self):
        return self.read()

    def detach(self):
        raise io.UnsupportedOperation("an entry's file has no raw stream")

    def _check_size(self):
        # A negative Size (damage) holds no bytes: the read's error says so, where an
        # empty read would pass it off as an empty entry.
        if self._entry.size < 0:
            self._native.read_into(self._entry, 0, bytearray(0))

    def _check_open(self):
        if self.closed:
            raise ValueError("I/O operation on closed file")
