"""extract and extractall: every entry inside the directory under the names `zdr
extract` gives, hostile names included, never through a link, never over a file
unless asked."""

import os
import subprocess

import pytest

import zdr

HOSTILE = [(b"..", b"", b"dots"), (b"..\\..\\X", b"TXT", b"back"), (b"/etc/pw", b"", b"root"),
           (b"CON", b"TXT", b"device"), (b"a", b"txt", b"lower"), (b"A", b"TXT", b"upper"),
           (b"\x01\x7f", b"", b"control"), (b"", b"", b"empty")]


def test_hostile_names_stay_inside_and_match_zdr_extract(raw_library, work, zdr_path):
    raw_library("hostile.lib", HOSTILE)
    with zdr.open("hostile.lib") as library:
        written = library.extractall("mine")
    subprocess.run([zdr_path, "extract", "hostile.lib", "-C", "theirs"], check=True)
    mine, theirs = sorted(os.listdir("mine")), sorted(os.listdir("theirs"))
    assert mine == theirs and len(mine) == len(HOSTILE)
    assert [os.path.basename(p) for p in written] == [
        "%2E%2E", "%2E.%5C..%5CX.TXT", "%2Fetc%2Fpw", "_CON.TXT", "a.txt", "A~2.TXT",
        "%01%7F", "_"]
    for path, (_, _, data) in zip(written, HOSTILE):
        assert os.path.dirname(path) == "mine" and open(path, "rb").read() == data
    assert sorted(os.listdir(".")) == ["hostile.lib", "mine", "theirs"]


def test_extract_writes_one_entry_under_its_name_among_all(raw_library, work):
    raw_library("two.lib", [(b"A", b"TXT", b"1"), (b"a", b"txt", b"2")])
    with zdr.open("two.lib") as library:
        path = library.extract(library.entries[1], work / "out" / "deep")
    assert path == os.path.join(work / "out" / "deep", "a~2.txt")
    assert open(path, "rb").read() == b"2"


def test_no_file_is_written_over_or_through_a_link_unless_asked(raw_library, work):
    raw_library("lib", [(b"OLD", b"TXT", b"new"), (b"LINK", b"TXT", b"linked")])
    os.mkdir("out")
    (work / "out" / "OLD.TXT").write_bytes(b"old")
    (work / "target").write_bytes(b"target")
    os.symlink(work / "target", work / "out" / "LINK.TXT")
    with zdr.open("lib") as library:
        with pytest.raises(FileExistsError) as raised:
            library.extractall("out")
        assert raised.value.kind == "exists"
        assert (work / "out" / "OLD.TXT").read_bytes() == b"old"
        library.extract("old.txt", "out", overwrite=True)
        assert (work / "out" / "OLD.TXT").read_bytes() == b"new"
        # As zdr extract --overwrite: a link at the name is replaced, never written through.
        library.extract("link.txt", "out", overwrite=True)
    assert not os.path.islink(work / "out" / "LINK.TXT")
    assert (work / "out" / "LINK.TXT").read_bytes() == b"linked"
    assert (work / "target").read_bytes() == b"target"


@pytest.mark.parametrize("overwrite", [False, True])
def test_extract_over_the_library_itself_is_refused(work, overwrite):
    with zdr.open("SELF.LIB", 0, "a") as library:
        library.add_bytes("self.lib", b"x")
    with zdr.open("SELF.LIB") as library:
        with pytest.raises(zdr.Error) as raised:
            library.extractall(".", overwrite=overwrite)
        assert raised.value.kind == "same_file"
        assert library.read(library.entries[0]) == b"x"
