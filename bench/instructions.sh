#!/usr/bin/env bash
# The instructions that the benchmark takes on one thread, counted by valgrind's cachegrind: exact
# and the same from run to run, where a timing on a shared machine is not. Each program given runs
# the benchmark once, all of them at the same time; a row for each: program, nodes, instructions,
# instructions a node. Run from the top of the checkout.
#   bench/instructions.sh [PROGRAM...]   (default build/native/veskar)
#   BENCH   the benchmark command (default bench-3)
set -euo pipefail
command -v valgrind >/dev/null || { echo "valgrind is not installed" >&2; exit 1; }
bench=${BENCH:-bench-3}
[ $# -gt 0 ] || set -- build/native/veskar
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

count() {
  local dir=$scratch/$1 program
  program=$(realpath "$2")
  mkdir "$dir"
  (cd "$dir" && printf '%s\nquit\n' "$bench" |
    valgrind --tool=cachegrind --cache-sim=no --cachegrind-out-file=/dev/null "$program" \
      >out 2>err) || { echo "$2: the benchmark failed" >&2; return 1; }
}

index=0
for program in "$@"; do
  count "$index" "$program" &
  index=$((index + 1))
done
wait

index=0
for program in "$@"; do
  nodes=$(sed -n 's/^Total nodes: *//p' "$scratch/$index/out")
  instructions=$(sed -n 's/.*I *refs: *//p' "$scratch/$index/err" | tr -d ,)
  [ -n "$nodes" ] && [ -n "$instructions" ] || { echo "$program: no count" >&2; exit 1; }
  awk -v program="$program" -v nodes="$nodes" -v instructions="$instructions" 'BEGIN {
    printf "%s\t%.0f nodes\t%.0f instructions\t%.0f a node\n", program, nodes, instructions,
      instructions / nodes }'
  index=$((index + 1))
done
