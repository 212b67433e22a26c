#!/usr/bin/env bash
# Nodes a second on one thread, ours against glaurung on the positions of our own benchmark.
# The two run by turns, RUNS times, and the medians are compared. Prints rows for bench/run:
# figure, ours, yardstick, ratio, separated by tabs. Run from the top of the checkout.
#   BENCH   the benchmark command of ours to time (default bench-3, the one whose node count
#           tools/compare-builds checks)
#   RUNS    how many times each side runs (default 3)
#   YARDSTICK_MS  glaurung's time for each position (default: ours per position, rounded up)
set -euo pipefail
build=${1:-${BUILD:-build/native}}
bench=${BENCH:-bench-3}
runs=${RUNS:-3}
glaurung=${GLAURUNG:-/usr/games/glaurung}
program=$(realpath "$build/veskar")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The benchmark's positions, as full FEN: they give placement, side and castling only.
mapfile -t positions < <(sed -n 's/^ *{"\([^"]*\)", [0-9]*},$/\1/p' src/interface/suites.cpp |
  awk '{ print $1, $2, ($3 == "" ? "-" : $3), "-", 0, 1 }')
[ "${#positions[@]}" -gt 0 ] || { echo "no benchmark positions found" >&2; exit 1; }

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Prints "nodes seconds" of one run of our benchmark.
ours() {
  (cd "$scratch" && printf '%s\nquit\n' "$bench" | "$program" 2>&1) | awk '
    /^Total nodes:/ { nodes = $3 }
    /^Total elapsed time:/ { seconds = $4 }
    END { if (nodes == "" || seconds == "") exit 1; print nodes, seconds }'
}

# Prints "nodes seconds" of glaurung over all positions, each searched for $1 ms on one thread.
theirs() {
  local ms=$1 line nodes=0 millis=0 last_nodes last_time
  coproc engine { cd "$scratch" && exec "$glaurung"; }
  printf 'uci\nsetoption name Threads value 1\nsetoption name OwnBook value false\n' >&"${engine[1]}"
  printf 'setoption name Ponder value false\nisready\n' >&"${engine[1]}"
  while read -r line <&"${engine[0]}"; do [[ $line == readyok* ]] && break; done
  for fen in "${positions[@]}"; do
    printf 'ucinewgame\nposition fen %s\ngo movetime %d\n' "$fen" "$ms" >&"${engine[1]}"
    last_nodes=0 last_time=0
    while read -r line <&"${engine[0]}"; do
      [[ $line == bestmove* ]] && break
      [[ $line =~ \ nodes\ ([0-9]+) ]] && last_nodes=${BASH_REMATCH[1]}
      [[ $line =~ \ time\ ([0-9]+) ]] && last_time=${BASH_REMATCH[1]}
    done
    nodes=$((nodes + last_nodes)) millis=$((millis + last_time))
  done
  printf 'quit\n' >&"${engine[1]}"
  wait "$engine_PID" 2>/dev/null || true
  [ "$millis" -gt 0 ] || { echo "glaurung reported no search" >&2; exit 1; }
  echo "$nodes $(awk -v m="$millis" 'BEGIN { print m / 1000 }')"
}

: >"$scratch/ours" >"$scratch/theirs"
for ((run = 1; run <= runs; ++run)); do
  read -r nodes seconds < <(ours)
  echo "$nodes $seconds" >>"$scratch/ours"
  ms=${YARDSTICK_MS:-$(awk -v s="$seconds" -v n="${#positions[@]}" 'BEGIN { printf "%d", s * 1000 / n + 1 }')}
  theirs "$ms" >>"$scratch/theirs"
done

our_nodes=$(awk '{ print $1 }' "$scratch/ours" | sort -u | paste -sd/)
our_rate=$(awk '{ print $1 / $2 }' "$scratch/ours" | median)
their_rate=$(awk '{ print $1 / $2 }' "$scratch/theirs" | median)
our_time=$(awk '{ print $2 }' "$scratch/ours" | median)
printf '%s nodes, one thread\t%s nodes in %.2f s\t\t\n' "$bench" "$our_nodes" "$our_time"
printf 'nodes a second, one thread (median of %d)\t%.0f\t%.0f\t%.2f\n' "$runs" "$our_rate" \
  "$their_rate" "$(awk -v a="$our_rate" -v b="$their_rate" 'BEGIN { print a / b }')"
