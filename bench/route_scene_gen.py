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

--family long writes the long-edge scene instead: cards 240 by 120 on a
jittered 480 by 300 grid ("image" cards, which keep their height and have
their side anchors at their vertical middle), and every edge from the right middle of its start
card to the left middle of any other card (anchors "right" and "left",
--reach 0), as in code schemas and data models whose edges cross the whole
scene.

    route_scene_gen.py CARDS OUT.json [--family short|long]
                       [--edges-per-card K | --edges E] [--reach R]
                       [--lane-mode fan|auto|merge] [--seed S]
"""
import argparse
import json
import math
import random


class Family:
    """The grid, the card sizes and the edge anchors of one scene family."""

    def __init__(self, type_id, cell_width, cell_height, jitter, card_width, anchors):
        self.type_id = type_id
        self.cell_width = cell_width
        self.cell_height = cell_height
        self.jitter = jitter
        self.card_width = card_width  # None: 140 to 260, varied
        self.anchors = anchors  # (start, end) or None for automatic anchors


FAMILIES = {
    "short": Family("note", 420, 240, 30, None, None),
    "long": Family("image", 480, 300, 40, 240, ("right", "left")),
}
ROWS_PER_GROUP = 10
GROUP_PAD = 40
GROUP_TITLE = 26
WORDS = ("route", "card", "edge", "lane", "grid", "port", "node", "scene", "shape", "link")


def grid_columns(cards):
    """About 1.5 times as wide as tall, like a screen."""
    return max(1, math.ceil(math.sqrt(cards * 1.5)))


def note_text(rng):
    return " ".join(rng.choice(WORDS) for _ in range(rng.randint(1, 12)))


def card(index, column, row, rng, family):
    """A note card; x and y are world positions here, made relative later."""
    x = round(column * family.cell_width + rng.uniform(-family.jitter, family.jitter), 3)
    y = round(row * family.cell_height + rng.uniform(-family.jitter, family.jitter), 3)
    width = family.card_width or rng.randint(14, 26) * 10
    return {
        "namespace": "global",
        "id": f"c{index}",
        "type": "typed",
        "typeId": family.type_id,
        "name": f"Card {index}",
        "x": x,
        "y": y,
        "width": width,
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


def make_bundle(cards, edge_count, reach, lane_mode, seed, family):
    rng = random.Random(seed)
    columns = grid_columns(cards)
    cells = [(i % columns, i // columns) for i in range(cards)]
    nodes = [card(i, column, row, rng, family) for i, (column, row) in enumerate(cells)]
    rows_of = {f"c{i}": row for i, (_, row) in enumerate(cells)}
    edges = []
    for k in range(edge_count if cards > 1 else 0):
        i = k % cards
        j = edge_target(i, cells, columns, reach, rng)
        edge = {"namespace": "global", "id": f"e{k}", "type": "edge",
                "start": f"global::c{i}", "end": f"global::c{j}",
                "kind": "orthogonal", "laneMode": lane_mode}
        if family.anchors:
            edge["startAnchor"], edge["endAnchor"] = family.anchors
        edges.append(edge)
    return {"version": 1, "title": f"Routes {cards}/{len(edges)}", "types": [], "layers": [],
            "tree": grouped(nodes, rows_of), "edges": edges}


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("cards", type=int)
    parser.add_argument("out")
    parser.add_argument("--family", default="short", choices=sorted(FAMILIES))
    parser.add_argument("--edges-per-card", type=int, default=1)
    parser.add_argument("--edges", type=int, help="the number of edges (default: cards times edges per card)")
    parser.add_argument("--reach", type=int, help="grid cells; 0 joins any two cards (default: 3, 0 for long)")
    parser.add_argument("--lane-mode", default="fan", choices=("fan", "auto", "merge"))
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    edge_count = args.edges if args.edges is not None else args.cards * args.edges_per_card
    family = FAMILIES[args.family]
    reach = args.reach if args.reach is not None else (0 if args.family == "long" else 3)
    bundle = make_bundle(args.cards, edge_count, reach, args.lane_mode, args.seed, family)
    with open(args.out, "w", encoding="utf-8") as out:
        json.dump(bundle, out, ensure_ascii=False)


if __name__ == "__main__":
    main()
