#!/bin/sh
# Node rate and time to depth of the parallel search with 1, 4 and 8 threads, measured in the same
# run, as medians of several runs, with the ratios against one thread. Where glaurung is installed
# it searches the same positions with the same thread counts in each run, as a yardstick for the
# node rate (--yardstick none leaves it out).
#   bench/scaling.sh [--threads 1,4,8] [--runs 5] [--offset -3] [--smpgroup 4] [--smpsn 2000]
#                    [--settings 4:2000,8:1000]
#                    [--yardstick ENGINE|none] [--yardstick-ms 2000]
set -eu
cd "$(dirname "$0")/.."
cmake --preset native >/dev/null
cmake --build build/native --target veskar_scaling >/dev/null
PATH=$PATH:/usr/games
case " $* " in
*" --yardstick none "*) ;;
*" --yardstick "*) ;;
*) if command -v glaurung >/dev/null; then set -- --yardstick glaurung "$@"; fi ;;
esac
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) processors"
build/native/bench/veskar_scaling "$@"
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
