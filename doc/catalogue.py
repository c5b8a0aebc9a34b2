#!/usr/bin/python3
"""Catalogues every library in a directory tree as JSON: for each file in which zdr.scan
finds a library, its path, the library's position and title, and its entries with their
sizes and SHA-256.

    doc/catalogue.py DIR > catalogue.json

A file that cannot be read is named on standard error and left out; the status is 1
then, 0 otherwise."""

import hashlib
import json
import os
import sys

import zdr


def entry_record(library, entry):
    digest = hashlib.sha256()
    try:
        with library.open(entry) as data:
            for piece in iter(lambda: data.read(1 << 20), b""):
                digest.update(piece)
    except zdr.Error as failed:
        return {"slot": entry.slot, "name": entry.filename, "size": entry.size,
                "error": failed.kind}
    return {"slot": entry.slot, "name": entry.filename, "size": entry.size,
            "sha256": digest.hexdigest()}


def library_records(path):
    for candidate in zdr.scan(path):
        with zdr.open(path, candidate.position) as library:
            yield {"path": path, "position": candidate.position,
                   "confidence": candidate.confidence, "title": library.title,
                   "entries": [entry_record(library, e) for e in library.entries]}


def catalogue(top):
    records, failures = [], 0
    for folder, subfolders, names in os.walk(top):
        subfolders.sort()
        for name in sorted(names):
            path = os.path.join(folder, name)
            try:
                records.extend(library_records(path))
            except zdr.Error as failed:
                print(f"catalogue: {failed}", file=sys.stderr)
                failures += 1
    return records, failures


def main():
    if len(sys.argv) != 2:
        print("usage: catalogue.py DIR", file=sys.stderr)
        return 2
    records, failures = catalogue(sys.argv[1])
    json.dump(records, sys.stdout, indent=2)
    print()
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
