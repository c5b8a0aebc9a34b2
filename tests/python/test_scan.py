"""zdr.scan: a library behind other data found at its IndexPos, and opened there."""

import pytest

import zdr


def test_scan_finds_a_library_behind_other_data(work):
    with zdr.open("game.exe", 7000, "a") as library:
        library.add_bytes("level1.dat", b"level one")
    with open("game.exe", "r+b") as game:  # a program's bytes before the library
        game.write(b"MZ" + bytes(range(256)) * 27)
    found = zdr.scan("game.exe")
    assert [(c.position, c.confidence, c.file_count, c.title) for c in found] == [
        (7000, "high", 1, "Varnolt Zandrel [ZDR] - Data File")]
    with zdr.open("game.exe", found[0].position) as library:
        assert library.read("level1.dat") == b"level one"


def test_scan_of_a_file_without_a_library_finds_none(work):
    (work / "plain.bin").write_bytes(bytes(range(256)) * 40)
    assert zdr.scan("plain.bin") == []
    assert all(c.confidence == "low" for c in zdr.scan("plain.bin", all=True))
    with pytest.raises(FileNotFoundError):
        zdr.scan("missing.bin")
