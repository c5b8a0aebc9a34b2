"""Failures as exceptions: zdr.Error (an OSError) with the DOS code and the path, and the
built-in subclass a script expects: a missing file, a read-only library, a damaged index,
a lock another program holds."""

import os
import shutil
import subprocess
import sys
import tempfile

import pytest

import zdr


@pytest.mark.parametrize("path, kind, dos_code, mode", [
    ("missing.lib", "not_found", 2, "r"),
    ("no/such/dir/x.lib", "path_not_found", 3, "r"),
    ("no/such/dir/x.lib", "path_not_found", 3, "a"),  # "a" makes a library, not a directory
])
def test_a_missing_file_is_file_not_found(work, path, kind, dos_code, mode):
    with pytest.raises(FileNotFoundError) as raised:
        zdr.open(path, 0, mode)
    error = raised.value
    assert isinstance(error, zdr.Error) and isinstance(error, OSError)
    assert (error.kind, error.dos_code, error.filename) == (kind, dos_code, path)
    assert error.path == path and path in str(error) and f"DOS {dos_code}" in str(error)
    assert not os.path.exists(path)


def test_edits_on_a_library_opened_to_read_are_refused(tool_library, opened):
    tool_library("r.lib", {"A.TXT": b"a"})
    library = opened("r.lib")
    before = open("r.lib", "rb").read()
    for edit in (lambda: library.add_bytes("b.txt", b"b"),
                 lambda: library.remove(library.entries[0]),
                 lambda: library.rename(library.entries[0], "c.txt"),
                 lambda: library.replace(library.entries[0], b"new"),
                 library.compact):
        with pytest.raises(zdr.Error) as raised:
            edit()
        assert raised.value.kind == "read_only"
    assert open("r.lib", "rb").read() == before


# Runs `code` in a child Python that cannot write a read-only file: as root, under the
# ids of nobody (root writes any file); in a directory anyone may enter.
def run_unprivileged(code, directory):
    if os.geteuid() != 0:
        return subprocess.run([sys.executable, "-c", code], cwd=directory,
                              capture_output=True, text=True)
    # The build tree may lie where the user nobody cannot read (under /root): the child
    # imports a copy of the module from a directory everyone may read.
    modules = tempfile.mkdtemp()
    try:
        shutil.copytree(os.path.dirname(zdr.__file__), os.path.join(modules, "zdr"))
        subprocess.run(["chmod", "-R", "a+rX", modules], check=True)
        return subprocess.run([sys.executable, "-c", code], cwd=directory, capture_output=True,
                              text=True, env={**os.environ, "PYTHONPATH": modules},
                              user=65534, group=65534, extra_groups=[])
    finally:
        shutil.rmtree(modules)


@pytest.fixture
def shared_dir():
    directory = tempfile.mkdtemp()
    os.chmod(directory, 0o755)
    yield directory
    subprocess.run(["rm", "-rf", directory], check=True)


def test_a_read_only_library_is_refused_for_editing(shared_dir, zdrtool):
    with zdr.open(os.path.join(shared_dir, "ro.lib"), 0, "a") as library:
        library.add_bytes("a.txt", b"kept")
    os.chmod(os.path.join(shared_dir, "ro.lib"), 0o444)
    done = run_unprivileged(
        "import zdr\n"
        "try:\n"
        "    zdr.open('ro.lib', 0, 'a').add_bytes('b.txt', b'b')\n"
        "except PermissionError as e:\n"
        "    print(type(e).__name__, e.kind, e.dos_code, e.filename)\n", shared_dir)
    assert done.stdout == "PermissionDeniedError access_denied 5 ro.lib\n", done.stderr
    with zdr.open(os.path.join(shared_dir, "ro.lib")) as library:
        assert [library.read(e) for e in library.entries] == [b"kept"]


def test_a_read_only_library_is_read(shared_dir):
    with zdr.open(os.path.join(shared_dir, "ro.lib"), 0, "a") as library:
        library.add_bytes("a.txt", b"readable")
    os.chmod(os.path.join(shared_dir, "ro.lib"), 0o444)
    done = run_unprivileged(
        "import zdr\n"
        "with zdr.open('ro.lib') as library:\n"
        "    print(library.read('a.txt'))\n", shared_dir)
    assert done.stdout == "b'readable'\n", done.stderr


def test_a_file_too_short_for_an_index_is_refused(work):
    (work / "short.lib").write_bytes(b"x" * 100)
    for mode in ("r", "a"):
        with pytest.raises(zdr.Error) as raised:
            zdr.open("short.lib", 0, mode)
        assert (raised.value.kind, raised.value.dos_code) == ("short_read", 100)
    assert (work / "short.lib").read_bytes() == b"x" * 100


def test_a_damaged_index_is_found_by_check_and_its_data_never_read(raw_library, opened):
    raw_library("bad.lib", [(b"GOOD", b"TXT", b"good"),
                            (b"PAST", b"END", b"", (2437 + 4, 10 ** 6)),
                            (b"NEG", b"", b"", (2437, -5))])
    library = opened("bad.lib")
    kinds = {(f.kind, f.slot) for f in library.check()}
    assert {("data-past-end", 2), ("negative", 3)} <= kinds
    assert all(isinstance(f.message, str) and f.message for f in library.check())
    assert library.read("good.txt") == b"good"
    for entry in library.entries[1:]:
        with pytest.raises(zdr.Error) as raised:
            library.read(entry)
        assert raised.value.kind == "short_read"
        with pytest.raises(zdr.Error):
            library.open(entry).read()


def test_an_entry_changed_by_another_program_is_not_read_as_listed(tool_library, opened,
                                                                    zdrtool):
    tool_library("c.lib", {"A.TXT": b"first"})
    library = opened("c.lib")
    entry = library.entries[0]
    with zdr.open("c.lib", 0, "a") as other:
        other.rename(other.entries[0], "b.txt")
    with pytest.raises(zdr.Error) as raised:
        library.read(entry)
    assert raised.value.kind == "changed"
    library.refresh()
    assert library.read("b.txt") == b"first"


def test_a_lock_wait_past_its_timeout_is_timeout_error(tool_library, work):
    tool_library("locked.lib", {"A.TXT": b"a"})
    holder = subprocess.Popen(
        [sys.executable, "-c",
         "import fcntl, sys\n"
         "f = open('locked.lib', 'rb')\n"
         "fcntl.flock(f, fcntl.LOCK_EX)\n"
         "print('held', flush=True)\n"
         "sys.stdin.read()\n"],
        cwd=work, stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    try:
        assert holder.stdout.readline() == "held\n"
        with pytest.raises(TimeoutError) as raised:
            zdr.open("locked.lib", timeout=0.2)
        assert isinstance(raised.value, zdr.Error) and raised.value.kind == "timed_out"
        assert raised.value.filename == "locked.lib"
    finally:
        holder.stdin.close()
        holder.wait()
    with zdr.open("locked.lib", timeout=0.2) as library:
        assert library.read("a.txt") == b"a"
