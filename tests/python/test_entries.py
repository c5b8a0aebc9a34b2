"""Entries as objects: their fields, names decoded from the code page with the exact
bytes beside them, duplicate names, and the file object over one entry."""

import io
import shutil

import pytest

import zdr


def test_duplicate_names_are_entries_of_their_own(raw_library, opened):
    raw_library("dup.lib", [(b"A", b"TXT", b"first"), (b"B", b"TXT", b"other"),
                            (b"A", b"TXT", b"second")])
    library = opened("dup.lib")
    first, _, second = library.entries
    assert (first.slot, second.slot) == (1, 3)
    assert first != second and first.filename == second.filename == "A.TXT"
    assert (library.read(first), library.read(second)) == (b"first", b"second")
    assert library.find_all("a.txt") == [first, second]
    with pytest.raises(zdr.AmbiguousNameError) as raised:
        library.read("a.txt")
    assert isinstance(raised.value, zdr.Error) and raised.value.kind == "ambiguous"
    assert "#1" in str(raised.value) and "#3" in str(raised.value)
    assert raised.value.filename == "dup.lib"
    assert library.read("b.txt") == b"other"
    with pytest.raises(KeyError):
        library.read("c.txt")


def test_fields_and_names_from_the_code_page(raw_library, opened):
    raw_library("cp.lib", [(b"\x82T\x90", b"\x8e", b"x"), (b"PLAIN", b"", b"yz")])
    accented, plain = opened("cp.lib").entries
    assert (accented.name, accented.ext, accented.filename) == ("éTÉ", "Ä", "éTÉ.Ä")
    assert (accented.raw_name, accented.raw_ext) == (b"\x82T\x90", b"\x8e")
    assert (plain.filename, plain.raw_ext, plain.offset, plain.size) == ("PLAIN", b"", 2438, 2)
    assert plain.position == 2438
    cyrillic = opened("cp.lib", codepage=866).entries[0]
    assert cyrillic.filename == "ВTР.О" and cyrillic.raw_name == b"\x82T\x90"
    with pytest.raises(ValueError):
        zdr.open("cp.lib", codepage=65001)


def test_an_entry_name_in_the_code_page_finds_its_entry(raw_library, opened):
    raw_library("cp.lib", [(b"\x90T\x90", b"TXT", b"accented")])
    library = opened("cp.lib")
    assert library.read("ÉTÉ.TXT") == b"accented"
    with pytest.raises(zdr.Error) as raised:  # ☺ has no byte of its own in CP437
        library.read("\u263a.TXT")
    assert raised.value.kind == "bad_name"


@pytest.fixture
def numbers(raw_library, opened):
    data = bytes(range(200))
    raw_library("n.lib", [(b"BEFORE", b"", b"<" * 10), (b"NUMBERS", b"BIN", data),
                          (b"AFTER", b"", b">" * 10)])
    library = opened("n.lib")
    return library, library.entries[1], data


def test_entry_file_reads_seeks_and_tells_within_the_entry(numbers):
    library, entry, data = numbers
    with library.open(entry) as f:
        assert isinstance(f, io.BufferedIOBase) and f.readable() and f.seekable()
        assert not f.writable()
        assert f.read(5) == data[:5] and f.tell() == 5
        assert f.seek(-3, io.SEEK_END) == 197 and f.read() == data[197:]
        assert f.read() == b"" and f.read(10) == b""  # the next entry's bytes never show
        assert f.seek(10) == 10 and f.seek(5, io.SEEK_CUR) == 15 and f.read(3) == data[15:18]
        assert f.seek(500) == 500 and f.read() == b""
        buffer = bytearray(50)
        f.seek(180)
        assert f.readinto(buffer) == 20 and buffer[:20] == data[180:]
        with pytest.raises(ValueError):
            f.seek(-1)
    assert f.closed
    with pytest.raises(ValueError):
        f.read()


def test_entry_file_works_with_what_takes_a_binary_file(numbers):
    library, entry, data = numbers
    with library.open("numbers.bin") as f:
        assert io.BufferedReader(f).read() == data
    with library.open(entry) as f:
        copy = io.BytesIO()

        shutil.copyfileobj(f, copy, 7)
        assert copy.getvalue() == data


def test_a_closed_library_refuses_every_call(numbers):
    library, entry, _ = numbers
    f = library.open(entry)
    library.close()
    assert library.closed
    for call in (lambda: library.entries, lambda: library.read(entry), lambda: f.read(),
                 lambda: library.open(entry), lambda: library.title):
        with pytest.raises(ValueError):
            call()
    library.close()  # a second close does nothing
