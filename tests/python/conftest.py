"""Shared fixtures of the zdr module's tests: the built programs, a fresh directory for
each test, and libraries made by zdrtool or written byte by byte."""

import os
import struct
import subprocess

import pytest

import zdr

INDEX_SIZE = 2437
FILE_COUNT, NEXT_FREE, ENTRIES, ENTRY_SIZE = 327, 333, 337, 21
NAME, EXT, OFFSET, SIZE = 0, 9, 13, 17


def program(variable):
    path = os.environ.get(variable)
    if not path:
        pytest.fail(f"{variable} names no program: run these tests through ctest")
    return path


@pytest.fixture(scope="session")
def zdrtool_path():
    return program("ZDRTOOL")


@pytest.fixture(scope="session")
def zdr_path():
    return program("ZDR")


@pytest.fixture
def work(tmp_path, monkeypatch):
    """A fresh directory, the current one for the test."""
    monkeypatch.chdir(tmp_path)
    return tmp_path


@pytest.fixture
def zdrtool(zdrtool_path, work):
    """Runs the built zdrtool (in the test's directory, or `cwd`), with no console input."""
    def run(*args, check=True, cwd=None):
        done = subprocess.run([zdrtool_path, *map(str, args)], cwd=cwd or work,
                              stdin=subprocess.DEVNULL, capture_output=True)
        if check and done.returncode != 0:
            raise AssertionError(f"zdrtool {args} ended {done.returncode}: {done.stdout!r}")
        return done
    return run


@pytest.fixture
def files(work):
    """Writes {name: bytes} into the test's directory; returns the names."""
    def write(contents):
        for name, data in contents.items():
            (work / name).write_bytes(data)
        return list(contents)
    return write


def short_string(text, room):
    assert len(text) <= room
    return bytes([len(text)]) + text + bytes(room - len(text))


@pytest.fixture
def raw_library(zdrtool, work):
    """Writes a library at position 0 whose rows hold exactly the Name and Ext bytes
    given, each row's data behind the last unless an (offset, size) is given; the index
    is the one zdrtool writes, its rows and counts patched."""
    (work / "T.T").write_bytes(b"t")
    zdrtool("a", "template.lib", 0, "T.T")
    template = (work / "template.lib").read_bytes()[:ENTRIES] + bytes(INDEX_SIZE - ENTRIES)
    os.remove(work / "template.lib")
    os.remove(work / "T.T")

    def write(name, rows, next_free=None, file_count=None, tail=b""):
        index = bytearray(template)
        data = b""
        for n, row in enumerate(rows):
            raw_name, raw_ext, body = row[:3]
            offset, size = row[3] if len(row) > 3 else (INDEX_SIZE + len(data), len(body))
            at = ENTRIES + ENTRY_SIZE * n
            index[at + NAME:at + EXT] = short_string(raw_name, 8)
            index[at + EXT:at + OFFSET] = short_string(raw_ext, 3)
            index[at + OFFSET:at + ENTRY_SIZE] = struct.pack("<ii", offset, size)
            data += body
        count = len(rows) if file_count is None else file_count
        index[FILE_COUNT:FILE_COUNT + 2] = struct.pack("<H", count)
        free = INDEX_SIZE + len(data) if next_free is None else next_free
        index[NEXT_FREE:NEXT_FREE + 4] = struct.pack("<i", free)
        (work / name).write_bytes(bytes(index) + data + tail)
        return work / name
    return write


@pytest.fixture
def tool_library(zdrtool, files):
    """A library made by `zdrtool a` from {name: bytes}, at position `pos`."""
    def make(name, contents, pos=0):
        files(contents)
        for file in contents:
            zdrtool("a", name, pos, file)
        return name
    return make


def listed_names(listing):
    """The NAME.EXT of each entry line of a `zdrtool d` listing, in order."""
    lines = listing.decode("cp437").split("\r\n")
    start = next(i for i, line in enumerate(lines) if line.startswith("Index table")) + 1
    names = []
    for line in lines[start:]:
        if not line.strip() or line.endswith("file(s) in ZDRfile."):
            break
        name, ext = line[:10].strip(), line[10:16].strip()
        names.append(f"{name}.{ext}" if ext else name)
    return names


@pytest.fixture
def opened():
    """zdr.open, with every library it opened closed at the test's end."""
    libraries = []

    def open_library(*args, **kwargs):
        library = zdr.open(*args, **kwargs)
        libraries.append(library)
        return library
    yield open_library
    for library in libraries:
        library.close()
