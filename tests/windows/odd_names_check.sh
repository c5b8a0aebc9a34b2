#!/usr/bin/env bash
# Found files whose names Windows cannot take as they stand (`*`, `?`, `|`, `\`, `:`),
# made on the Linux side of Wine, where such names can be. `a` with `*.*` either stores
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
[ $failed -eq 0 ] && echo "odd_names_check: $n cases passed"
exit $failed
