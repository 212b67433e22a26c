#!/bin/sh
# Node rate and time to depth of the parallel search with 1, 4 and 8 threads, measured in the same
# run, as medians of several runs, with the ratios against one thread.
#   bench/scaling.sh [--threads 1,4,8] [--runs 5] [--offset -3] [--smpgroup 4] [--smpsn 2000]
set -eu
cd "$(dirname "$0")/.."
cmake --preset native >/dev/null
cmake --build build/native --target veskar_scaling >/dev/null
exec build/native/bench/veskar_scaling "$@"
