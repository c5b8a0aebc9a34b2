"""Threads: several Python threads read one Library at once, each read positional and
run without the GIL, while another process adds to the library."""

import hashlib
import subprocess
import sys
import threading

import zdr

ENTRIES = {f"F{n}.BIN": hashlib.sha256(str(n).encode()).digest() * (200 + 97 * n)
           for n in range(12)}


def test_eight_threads_read_while_another_process_adds(tool_library, work, zdrtool_path):
    tool_library("shared.lib", ENTRIES)
    for n in range(40):
        (work / f"NEW{n}.DAT").write_bytes(bytes([n]) * (5000 + n))
    adder = subprocess.Popen(
        ["sh", "-c", f'for n in $(seq 0 39); do "{zdrtool_path}" a shared.lib 0 NEW$n.DAT '
                     "</dev/null >/dev/null || exit 1; done"], cwd=work)
    failures, reads = [], [0] * 8
    with zdr.open("shared.lib") as library:
        listed = library.entries

        def reader(number):
            try:
                while True:
                    for entry in listed:
                        assert library.read(entry) == ENTRIES[entry.filename]
                        with library.open(entry) as f:  # positional pieces, out of order
                            f.seek(entry.size // 2)
                            second = f.read()
                            f.seek(0)
                            assert f.read(entry.size // 2) + second == ENTRIES[entry.filename]
                        reads[number] += 1
                    if adder.poll() is not None:
                        return
            except BaseException as failed:  # reported by the main thread
                failures.append(failed)

        threads = [threading.Thread(target=reader, args=(n,)) for n in range(8)]
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join()
        assert adder.wait() == 0
        assert failures == []
        assert all(count >= len(listed) for count in reads)
        library.refresh()
        assert len(library.entries) == len(ENTRIES) + 40
        assert library.read("new39.dat") == bytes([39]) * 5039


def test_a_read_waiting_for_a_lock_lets_other_threads_run(tool_library, work):
    tool_library("locked.lib", {"A.TXT": b"a"})
    library = zdr.open("locked.lib")
    holder = subprocess.Popen(
        [sys.executable, "-c",
         "import fcntl, sys\n"
         "f = open('locked.lib', 'rb')\n"
         "fcntl.flock(f, fcntl.LOCK_EX)\n"
         "print('held', flush=True)\n"
         "sys.stdin.read()\n"],
        cwd=work, stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    assert holder.stdout.readline() == "held\n"
    started, result = threading.Event(), []

    def blocked_reader():
        started.set()
        result.append(library.read("a.txt"))

    thread = threading.Thread(target=blocked_reader)
    thread.start()
    started.wait()
    # The reader waits for the lock inside libzdr; this thread still runs Python, which
    # it could not if the wait held the GIL.
    assert sum(range(100000)) == 4999950000
    assert thread.is_alive() and result == []
    holder.stdin.close()
    holder.wait()
    thread.join()
    assert result == [b"a"]
    library.close()
