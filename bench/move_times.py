#!/usr/bin/env python3
"""The time the engine used for its moves, from the logs of a match (the log.NNN files that
tools/xboard-match keeps with KEEP=1), split into moves after a ponder hit and the others.

    bench/move_times.py FOLDER [FOLDER...]

A search's statistics end with its "SMP->" line. After a ponder search (one that the predicted move
turned into the engine's own, or one that ended before the move came) the opponent's move is
charged first and the engine's second, unless a new search begins; after any other search the
engine's move is charged at once. Every other "time used" line is the opponent's.
"""
import pathlib
import re
import statistics
import sys

USED = re.compile(r"^\s+time used:\s+(?:(\d+):)?(\d+(?:\.\d+)?)\s*$")


def seconds(match):
    minutes, rest = match.groups()
    return int(minutes or 0) * 60 + float(rest)


def engine_times(log):
    """(seconds, from a ponder search) for each move of the engine in the log."""
    times = []
    guessing = False  # a guess was announced, so the next search is a ponder search
    pondering = False  # the running search began as a ponder search
    expected = []  # whose "time used" lines the search that has just ended is followed by
    for line in log.read_text(errors="replace").splitlines():
        if line.endswith("[pondering]"):
            guessing = True
        elif "time limit" in line:
            pondering, guessing, expected = guessing, False, []
        elif "SMP->" in line:
            # A ponder search ends before the opponent's move is charged, whether the move
            # was the one it guessed or it finished before the move came.
            expected = ["opponent", "engine"] if pondering else ["engine"]
        elif found := USED.match(line):
            if expected and expected.pop(0) == "engine":
                times.append((seconds(found), pondering))
    return times


def summary(name, values):
    if not values:
        return f"{name:22} none"
    mean = statistics.mean(values)
    median = statistics.median(values)
    return f"{name:22} {len(values):6} moves  mean {mean:5.2f} s  median {median:5.2f} s"


def main(folders):
    for folder in folders:
        logs = sorted(pathlib.Path(folder).glob("log.[0-9][0-9][0-9]"))
        times = [entry for log in logs for entry in engine_times(log)]
        print(f"{folder}: {len(logs)} logs")
        print(summary("  all moves", [t for t, _ in times]))
        print(summary("  from a ponder search", [t for t, hit in times if hit]))
        print(summary("  other moves", [t for t, hit in times if not hit]))


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    main(sys.argv[1:])
