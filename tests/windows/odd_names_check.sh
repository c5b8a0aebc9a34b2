#!/usr/bin/env bash
# Found files whose names Windows cannot take as they stand (`*`, `?`, `|`, `\`, `:`),
# and entries that are no files (a FIFO, a socket, a dangling link), made on the Linux
# side of Wine, where such names can be. `a` with `*.*` either stores
# each one with its own bytes (opened by its short name) or stops with 5 on its line;
# none is dropped without a word, none stored with another file's bytes.
#   odd_names_check.sh WINE_RUN PREFIX ZDRTOOL_EXE
set -euo pipefail
wine_run=$1 prefix=$2 tool=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# A little-endian 32-bit number at a byte position of a file.
number_at() { od -An -t d4 -j "$2" -N 4 "$1" | tr -d ' '; }

failed=0
n=0
# The name on the Linux side, and what `a` must do with it.
while read -r expect name; do
  n=$((n + 1))
  dir=$scratch/$n
  mkdir -p "$dir/src"
  printf 'own bytes of %s\n' "$name" >"$dir/src/$name"
  status=0
  (cd "$dir/src" && "$wine_run" "$prefix" "$tool" a ../LIB 0 '*.*' >../out) || status=$?
  out=$(tr -d '\r' <"$dir/out")
  case $expect in
    stored)
      if [ "$status" -ne 0 ] || [ ! -f "$dir/LIB" ]; then
        echo "FAIL: $name: status $status, output: $out"; failed=1; continue
      fi
      count=$(od -An -t u2 -j 327 -N 2 "$dir/LIB" | tr -d ' ')
      offset=$(number_at "$dir/LIB" $((337 + 13)))
      size=$(number_at "$dir/LIB" $((337 + 17)))
      stored=$(tail -c +$((offset + 1)) "$dir/LIB" | head -c "$size")
      if [ "$count" != 1 ] || [ "$stored" != "own bytes of $name" ]; then
        echo "FAIL: $name: $count row(s), the first holding '$stored'; output: $out"
        failed=1
      fi
      ;;
    refused)
      if [ "$status" -ne 5 ] ||
          ! grep -qE '^adding [^ ]+ to \.\./LIB( \[new file\])?Runtime error 005 at [0-9A-F]{4}:[0-9A-F]{4}\.$' \
            <<<"$out"; then
        echo "FAIL: $name: status $status (5 expected), output: $out"; failed=1
      fi
      ;;
  esac
done <<'CASES'
stored st*.txt
stored q?.txt
stored p|q.txt
refused b\s.txt
refused co:l.txt
CASES

# Directories that hold more than one such entry. A name with a `\` that comes out as
# another found file's name is refused with 5 on its line, so neither file is taken for
# the other; a FIFO, a socket or a dangling link is no file and is passed over.
scene() {
  n=$((n + 1))
  dir=$scratch/$n
  mkdir -p "$dir/src"
}
run_scene() {
  status=0
  (cd "$dir/src" && "$wine_run" "$prefix" "$tool" a ../LIB 0 '*.*' >../out) || status=$?
  out=$(tr -d '\r' <"$dir/out")
}

scene
printf 'question mark\n' >"$dir/src/a?b.txt"
printf 'backslash\n' >"$dir/src/a\b.txt"
run_scene
if [ "$status" -ne 5 ] ||
    ! grep -qE '^adding A\?B\.TXT to \.\./LIB \[new file\]Runtime error 005 at [0-9A-F]{4}:[0-9A-F]{4}\.$' \
      <<<"$out"; then
  echo "FAIL: a?b.txt beside a\\b.txt: status $status (5 expected), output: $out"; failed=1
fi

scene
printf 'kept\n' >"$dir/src/B.TXT"
mkfifo "$dir/src/fifo"
ln -s missing "$dir/src/dangling"
# perl-base is on every Debian system, python3 is not.
perl -MIO::Socket::UNIX -e 'IO::Socket::UNIX->new(Type => SOCK_STREAM(), Local => $ARGV[0]) or die "$!\n"' \
  "$dir/src/sock"
run_scene
expected=$(printf 'adding B.TXT to ../LIB [new file] -OK\n\n1 file(s) added.')
if [ "$status" -ne 0 ] || [ "$out" != "$expected" ]; then
  echo "FAIL: B.TXT beside a FIFO, a dangling link and a socket: status $status, output: $out"
  failed=1
fi

[ $failed -eq 0 ] && echo "odd_names_check: $n cases passed"
exit $failed
