#!/usr/bin/env python3
"""Writes a synthetic workspace bundle with N cards for the benchmarks.

Layout: cards c0..c<N-1> sit in groups of 50 ("g<k>"), and the groups sit in
outer groups of 20 ("s<m>"), so the tree is three levels deep. Every card has
real-valued coordinates and one outgoing edge e<i> (c<i> -> c<j>, j != i).
Deterministic for a given N and seed.

    gen_workspace.py N OUT.json [--seed S]
"""
import argparse
import json
import random
import sys

CARDS_PER_GROUP = 50
GROUPS_PER_OUTER = 20


def card(i, rng):
    return {
        "namespace": "global",
        "id": f"c{i}",
        "type": "typed",
        "typeId": "note",
        "name": f"Card {i}",
        "x": round(20 + (i % 10) * 260 + rng.random() * 10, 3),
        "y": round(40 + ((i // 10) % 5) * 140 + rng.random() * 10, 3),
        "width": 240,
        "height": 120,
        "values": {"text": f"Note number {i}: lorem ipsum dolor sit amet", "n": i},
        "children": [],
    }


def group(gid, name, x, y, width, height, children):
    return {
        "namespace": "global",
        "id": gid,
        "name": name,
        "x": x,
        "y": y,
        "width": width,
        "height": height,
        "type": "group",
        "frame": True,
        "layout": "free",
        "children": children,
    }


def make_bundle(n, seed=1):
    rng = random.Random(seed)
    groups = []
    for start in range(0, n, CARDS_PER_GROUP):
        k = start // CARDS_PER_GROUP
        cards = [card(i, rng) for i in range(start, min(n, start + CARDS_PER_GROUP))]
        groups.append(group(f"g{k}", f"Group {k}", round((k % GROUPS_PER_OUTER) * 2700.5, 3),
                            round(60 + rng.random() * 5, 3), 2660, 780, cards))
    tree = []
    for start in range(0, len(groups), GROUPS_PER_OUTER):
        m = start // GROUPS_PER_OUTER
        tree.append(group(f"s{m}", f"Section {m}", 0.5, round(m * 1000.25, 3), 54100, 920,
                          groups[start:start + GROUPS_PER_OUTER]))
    edges = []
    for i in range(n):
        j = (i * 7919 + 13) % n
        if j == i:
            j = (i + 1) % n
        edges.append({"namespace": "global", "id": f"e{i}", "type": "edge",
                      "start": f"global::c{i}", "end": f"global::c{j}", "role": "data"})
    return {"version": 1, "title": f"Bench {n}", "types": [], "layers": [], "tree": tree, "edges": edges}


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("n", type=int)
    parser.add_argument("out")
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    if args.n < 2:
        sys.exit("N must be at least 2")
    with open(args.out, "w", encoding="utf-8") as f:
        json.dump(make_bundle(args.n, args.seed), f, ensure_ascii=False, separators=(",", ":"))


if __name__ == "__main__":
    main()
