"""Edits from Python: add (bytes, a file), replace, remove, rename and compact, each
leaving a library zdrtool lists as the module says; mode "a" makes a missing library."""

import os

import pytest

import zdr
from conftest import listed_names


@pytest.fixture
def library(work, opened):
    return opened("edit.lib", 0, "a")


def test_mode_a_makes_the_library_when_missing(work, zdrtool):
    with zdr.open("new.lib", 0, "a") as library:
        assert library.entries == [] and library.next_free == 2437
    assert os.path.getsize("new.lib") == 2437
    assert zdrtool("d", "new.lib", 0).stdout.endswith(b"0 file(s) in ZDRfile.\r\n")


def test_add_takes_a_file_under_its_name_or_another(library, files):
    files({"source.dat": b"from a file", "notes.txt": b"notes"})
    first = library.add("source.dat")
    second = library.add(os.path.abspath("notes.txt"), name="other.txt")
    assert (first.filename, second.filename) == ("SOURCE.DAT", "OTHER.TXT")
    assert library.read(first) == b"from a file" and library.read("other.txt") == b"notes"
    assert library.entries == [first, second]


@pytest.mark.parametrize("data", [b"bytes", bytearray(b"bytes"), memoryview(b"xbytesx")[1:6]])
def test_add_bytes_takes_any_buffer(library, data):
    assert library.read(library.add_bytes("b.bin", data)) == b"bytes"


@pytest.mark.parametrize("name", ["toolongname.txt", "a.text", "bad name.txt", "a*.txt", ""])
def test_a_name_that_is_no_8_3_name_is_refused(library, name):
    with pytest.raises(zdr.Error) as raised:
        library.add_bytes(name, b"x")
    assert raised.value.kind == "bad_name"
    assert library.entries == []


def test_replace_remove_and_rename(library, files, zdrtool):
    a = library.add_bytes("a.txt", b"aaa")
    b = library.add_bytes("b.txt", b"bbb")
    c = library.add_bytes("c.txt", b"ccc")
    new_a = library.replace(a, b"a new and longer body")
    assert (new_a.slot, new_a.size) == (1, 21) and new_a.offset > c.offset
    files({"b-source": b"b from a file"})
    assert library.read(library.replace("b.txt", "b-source")) == b"b from a file"
    library.remove(library.getentry("b.txt"))
    renamed = library.rename(library.entries[1], "d.dat")
    assert [e.filename for e in library.entries] == ["A.TXT", "D.DAT"]
    assert renamed.slot == 2 and library.read(renamed) == b"ccc"
    assert listed_names(zdrtool("d", "edit.lib", 0).stdout) == ["A.TXT", "D.DAT"]
    with pytest.raises(zdr.Error) as raised:  # an Entry from before the edits
        library.remove(b)
    assert raised.value.kind == "changed"


def test_replace_from_the_library_itself_is_refused(library):
    entry = library.add_bytes("a.txt", b"a")
    with pytest.raises(zdr.Error) as raised:
        library.replace(entry, "edit.lib")
    assert raised.value.kind == "same_file"
    assert library.read(entry) == b"a"


def test_compact_packs_the_data_and_keeps_every_entry(library, zdrtool):
    for n in range(5):
        library.add_bytes(f"f{n}.bin", bytes([n]) * 1000)
    library.remove(library.entries[1])
    library.replace(library.entries[0], b"short")
    before = {e.filename: library.read(e) for e in library.entries}
    size_before = os.path.getsize("edit.lib")
    library.compact()
    assert {e.filename: library.read(e) for e in library.entries} == before
    assert library.next_free == 2437 + sum(len(b) for b in before.values())
    assert os.path.getsize("edit.lib") < size_before and library.check() == []
    os.mkdir("out")
    for name, data in before.items():
        zdrtool("x", os.path.abspath("edit.lib"), 0, name, cwd="out")
        assert open(os.path.join("out", name), "rb").read() == data


def test_title_and_next_free_follow_the_index(library):
    assert library.title == "Varnolt Zandrel [ZDR] - Data File"
    assert library.raw_title == library.title.encode()
    library.add_bytes("a", b"12345")
    assert library.next_free == 2437 + 5
