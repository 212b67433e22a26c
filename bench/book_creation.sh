#!/bin/sh
# Book creation against a PGN checker on the same generated file: the time of each, and the
# engine's peak resident memory, which must stay under 100 MB however large the input.
#   bench/book_creation.sh [moves]        (default 10,000,000: three sorted runs)
set -eu
moves=${1:-10000000}
cd "$(dirname "$0")/.."
cmake --preset native >/dev/null
cmake --build build/native --target veskar veskar_pgn_games >/dev/null
engine=$PWD/build/native/veskar
checker=$(command -v pgn-extract || echo /usr/games/pgn-extract)
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT

build/native/bench/veskar_pgn_games "$moves" >"$folder/games.pgn"
echo "input: $moves moves, $(du -h "$folder/games.pgn" | cut -f1)"

/usr/bin/time -f "%e %M" -o "$folder/checker.time" \
  "$checker" -s "$folder/games.pgn" -o /dev/null >/dev/null 2>&1
(cd "$folder" && printf 'book.bin create games.pgn 300\nquit\n' |
  /usr/bin/time -f "%e %M" -o engine.time "$engine" >engine.out 2>&1)
grep -E "parsed|unique positions|longest cluster" "$folder/engine.out"

read -r checker_seconds checker_kb <"$folder/checker.time"
read -r engine_seconds engine_kb <"$folder/engine.time"
echo "pgn-extract -s:  ${checker_seconds} s"
echo "book creation:   ${engine_seconds} s, peak resident $((engine_kb / 1024)) MB"
awk -v e="$engine_seconds" -v c="$checker_seconds" -v kb="$engine_kb" 'BEGIN {
  fast = e <= c; small = kb < 100 * 1024
  printf "as fast: %s, under 100 MB: %s\n", fast ? "yes" : "NO", small ? "yes" : "NO"
  exit !(fast && small)
}'
