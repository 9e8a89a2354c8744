#!/usr/bin/env python3
"""Chooses a fuzz target's seeds from a corpus by the coverage of each input.

    choose_seeds.py CONTROL_FILE COUNT INTO

CONTROL_FILE is what libFuzzer's -merge=1 -merge_control_file=CONTROL_FILE wrote for the
corpus: each input's path and the edges and features it reaches. The COUNT inputs that
reach the most code together (taken one by one, each adding the most edges not yet
reached, then the most features, the smaller of two alike) are copied into INTO, which is
emptied first. Prints how many of the corpus's features and edges they reach.
"""
import os
import shutil
import sys


def read_control(path):
    with open(path, encoding="utf-8") as control:
        lines = control.read().splitlines()
    count = int(lines[0])
    files = lines[2 : 2 + count]
    features, edges = {}, {}
    for line in lines[2 + count :]:
        words = line.split()
        if words and words[0] in ("FT", "COV"):
            (features if words[0] == "FT" else edges)[int(words[1])] = set(map(int, words[2:]))
    return files, features, edges


def choose(files, features, edges, count):
    """Each pick adds the most edges not yet reached, then the most features."""
    reached, reached_edges, chosen = set(), set(), []
    left = {index for index in features if features[index]}

    def gain(index):
        return (len(edges.get(index, set()) - reached_edges), len(features[index] - reached),
                -os.path.getsize(files[index]))

    while left and len(chosen) < count:
        best = max(left, key=gain)
        if gain(best)[:2] == (0, 0):
            break
        chosen.append(best)
        reached |= features[best]
        reached_edges |= edges.get(best, set())
        left.discard(best)
    return chosen, reached, reached_edges


def main():
    control, count, into = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    files, features, edges = read_control(control)
    chosen, reached, reached_edges = choose(files, features, edges, count)
    every = set().union(*features.values()) if features else set()
    every_edge = set().union(*edges.values()) if edges else set()
    shutil.rmtree(into, ignore_errors=True)
    os.makedirs(into)
    for index in chosen:
        shutil.copy(files[index], into)
    print(f"{len(chosen)} of {len(files)} inputs reach {len(reached)} of {len(every)} features, "
          f"{len(reached_edges)} of {len(every_edge)} edges")


if __name__ == "__main__":
    main()
