"""Libraries shared with zdrtool: one it made read by the module, one the module made
listed and extracted by zdrtool, byte for byte."""

import os

import pytest

import zdr
from conftest import listed_names

CONTENTS = {
    "HELLO.TXT": b"hello\r\n",
    "EMPTY.DAT": b"",
    "BINARY.BIN": bytes(range(256)) * 300,
    "RULES.MK": b"all:\n\ttrue\n",
}


@pytest.mark.parametrize("pos", [0, 5000])
def test_library_zdrtool_made_reads_back_byte_for_byte(tool_library, opened, pos):
    tool_library("made.lib", CONTENTS, pos)
    library = opened("made.lib", pos)
    assert [e.filename for e in library.entries] == list(CONTENTS)
    assert [e.slot for e in library.entries] == [1, 2, 3, 4]
    for entry in library.entries:
        assert library.read(entry) == CONTENTS[entry.filename]
        assert entry.size == len(CONTENTS[entry.filename])
        assert entry.position == pos + entry.offset
    raw = open("made.lib", "rb").read()
    for entry in library.entries:
        assert raw[entry.position:entry.position + entry.size] == CONTENTS[entry.filename]
    assert library.position == pos
    assert library.title == "Varnolt Zandrel [ZDR] - Data File"
    assert library.next_free == max(e.offset + e.size for e in library.entries)
    assert library.check() == []


@pytest.mark.parametrize("pos", [0, 3000])
def test_library_the_module_made_is_listed_and_extracted_by_zdrtool(work, zdrtool, pos):
    with zdr.open("module.lib", pos, "a") as library:
        for name, data in CONTENTS.items():
            library.add_bytes(name, data)
    listing = zdrtool("d", "module.lib", pos).stdout
    assert listed_names(listing) == list(CONTENTS)
    assert listing.endswith(b"4 file(s) in ZDRfile.\r\n")
    os.mkdir("out")
    for name, data in CONTENTS.items():
        zdrtool("x", work / "module.lib", pos, name, cwd=work / "out")
        assert (work / "out" / name).read_bytes() == data


def test_entries_the_module_adds_after_zdrtool_are_listed_by_both(tool_library, zdrtool):
    tool_library("mixed.lib", {"FIRST.TXT": b"one"})
    with zdr.open("mixed.lib", 0, "a") as library:
        added = library.add_bytes("second.txt", b"two")
        assert (added.slot, added.filename, added.size) == (2, "SECOND.TXT", 3)
    zdrtool("a", "mixed.lib", 0, "FIRST.TXT")
    assert listed_names(zdrtool("d", "mixed.lib", 0).stdout) == ["FIRST.TXT", "SECOND.TXT",
                                                                  "FIRST.TXT"]
    with zdr.open("mixed.lib") as library:
        assert [library.read(e) for e in library.entries] == [b"one", b"two", b"one"]
