"""doc/catalogue.py, the example script: every library of a tree, found by scan, in
JSON, its entries' sizes and SHA-256 those of the files that went in."""

import hashlib
import json
import os
import subprocess
import sys

import zdr

SCRIPT = os.path.join(os.environ.get("ZDR_SOURCE_DIR", ""), "doc", "catalogue.py")


def test_the_catalogue_names_every_library_in_the_tree(tool_library, work):
    os.makedirs("tree/sub")
    tool_library("tree/a.lib", {"ONE.TXT": b"one", "TWO.BIN": bytes(3000)})
    with zdr.open("tree/sub/game.exe", 4000, "a") as library:
        library.add_bytes("level.dat", b"level")
    (work / "tree" / "sub" / "readme.txt").write_bytes(b"not a library")
    done = subprocess.run([sys.executable, SCRIPT, "tree"], capture_output=True, text=True)
    assert (done.returncode, done.stderr) == (0, "")
    sha = lambda data: hashlib.sha256(data).hexdigest()  # noqa: E731
    title = "Varnolt Zandrel [ZDR] - Data File"
    assert json.loads(done.stdout) == [
        {"path": "tree/a.lib", "position": 0, "confidence": "high", "title": title,
         "entries": [{"slot": 1, "name": "ONE.TXT", "size": 3, "sha256": sha(b"one")},
                     {"slot": 2, "name": "TWO.BIN", "size": 3000, "sha256": sha(bytes(3000))}]},
        {"path": "tree/sub/game.exe", "position": 4000, "confidence": "high", "title": title,
         "entries": [{"slot": 1, "name": "LEVEL.DAT", "size": 5, "sha256": sha(b"level")}]},
    ]


def test_an_unreadable_entry_is_catalogued_with_its_error(raw_library, work):
    os.mkdir("tree")
    raw_library("tree/cut.lib", [(b"GOOD", b"", b"good"), (b"CUT", b"", b"", (2441, 9))],
                next_free=2450)
    done = subprocess.run([sys.executable, SCRIPT, "tree"], capture_output=True, text=True)
    records = json.loads(done.stdout)
    assert [e.get("error") for e in records[0]["entries"]] == [None, "short_read"]
