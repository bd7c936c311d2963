#!/usr/bin/env python3
"""Writes a workspace bundle of cards joined by orthogonal edges, for comparing
edge routers.

Cards ("note" cards of varied width and text) sit on a loose grid with
jitter, at least 80 units apart side by side; every block of ten grid rows
is one framed group. Edges of kind "orthogonal" start at the cards in turn
(EDGES_PER_CARD rounds over all cards, or E edges in all) and end at a
random other card within REACH grid cells in both directions (so most edges
are local, as in a real diagram), or anywhere with --reach 0. Deterministic
for given arguments.

    route_scene_gen.py CARDS OUT.json [--edges-per-card K | --edges E] [--reach R]
                       [--lane-mode fan|auto|merge] [--seed S]
"""
import argparse
import json
import math
import random

CELL_WIDTH = 420
CELL_HEIGHT = 240
JITTER = 30
ROWS_PER_GROUP = 10
GROUP_PAD = 40
GROUP_TITLE = 26
WORDS = ("route", "card", "edge", "lane", "grid", "port", "node", "scene", "shape", "link")


def grid_columns(cards):
    """About 1.5 times as wide as tall, like a screen."""
    return max(1, math.ceil(math.sqrt(cards * 1.5)))


def note_text(rng):
    return " ".join(rng.choice(WORDS) for _ in range(rng.randint(1, 12)))


def card(index, column, row, rng):
    """A note card; x and y are world positions here, made relative later."""
    return {
        "namespace": "global",
        "id": f"c{index}",
        "type": "typed",
        "typeId": "note",
        "name": f"Card {index}",
        "x": round(column * CELL_WIDTH + rng.uniform(-JITTER, JITTER), 3),
        "y": round(row * CELL_HEIGHT + rng.uniform(-JITTER, JITTER), 3),
        "width": rng.randint(14, 26) * 10,
        "height": 120,
        "values": {"text": note_text(rng)},
        "children": [],
    }


def grouped(cards, rows_of):
    """One framed group per block of grid rows; children relative to it."""
    blocks = {}
    for item in cards:
        blocks.setdefault(rows_of[item["id"]] // ROWS_PER_GROUP, []).append(item)
    tree = []
    for block, members in sorted(blocks.items()):
        left = min(c["x"] for c in members) - GROUP_PAD
        top = min(c["y"] for c in members) - GROUP_PAD - GROUP_TITLE
        right = max(c["x"] + c["width"] for c in members) + GROUP_PAD
        bottom = max(c["y"] + 300 for c in members) + GROUP_PAD
        for c in members:
            c["x"] = round(c["x"] - left, 3)
            c["y"] = round(c["y"] - top, 3)
        tree.append({
            "namespace": "global", "id": f"g{block}", "name": f"Block {block}", "type": "group",
            "x": round(left, 3), "y": round(top, 3),
            "width": round(right - left, 3), "height": round(bottom - top, 3),
            "frame": True, "layout": "free", "children": members,
        })
    return tree


def edge_target(index, cells, columns, reach, rng):
    """A random card other than `index`, within `reach` grid cells when reach > 0."""
    count = len(cells)
    if reach <= 0:
        target = rng.randrange(count - 1)
        return target + 1 if target >= index else target
    column, row = cells[index]
    while True:
        dc = rng.randint(-reach, reach)
        dr = rng.randint(-reach, reach)
        target = (row + dr) * columns + column + dc
        if (dc or dr) and 0 <= column + dc < columns and 0 <= target < count:
            return target


def make_bundle(cards, edge_count, reach, lane_mode, seed):
    rng = random.Random(seed)
    columns = grid_columns(cards)
    cells = [(i % columns, i // columns) for i in range(cards)]
    nodes = [card(i, column, row, rng) for i, (column, row) in enumerate(cells)]
    rows_of = {f"c{i}": row for i, (_, row) in enumerate(cells)}
    edges = []
    for k in range(edge_count if cards > 1 else 0):
        i = k % cards
        j = edge_target(i, cells, columns, reach, rng)
        edges.append({"namespace": "global", "id": f"e{k}", "type": "edge",
                      "start": f"global::c{i}", "end": f"global::c{j}",
                      "kind": "orthogonal", "laneMode": lane_mode})
    return {"version": 1, "title": f"Routes {cards}/{len(edges)}", "types": [], "layers": [],
            "tree": grouped(nodes, rows_of), "edges": edges}


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("cards", type=int)
    parser.add_argument("out")
    parser.add_argument("--edges-per-card", type=int, default=1)
    parser.add_argument("--edges", type=int, help="the number of edges (default: cards times edges per card)")
    parser.add_argument("--reach", type=int, default=3, help="grid cells; 0 joins any two cards")
    parser.add_argument("--lane-mode", default="fan", choices=("fan", "auto", "merge"))
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    edge_count = args.edges if args.edges is not None else args.cards * args.edges_per_card
    bundle = make_bundle(args.cards, edge_count, args.reach, args.lane_mode, args.seed)
    with open(args.out, "w", encoding="utf-8") as out:
        json.dump(bundle, out, ensure_ascii=False)


if __name__ == "__main__":
    main()
