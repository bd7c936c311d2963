#!/usr/bin/env python3
"""Route quality of router result files, computed the same way for every router.

A result file (bench_route_layout or bench/libavoid_route.mjs) holds "cards"
(world rectangles) and "edges" (start and end card keys and world route
points). Per file:
  through cards   routes passing through the strict interior of a card other
                  than their own two end cards: the number of edges, and of
                  (edge, card) pairs; the deepest such pass (how far inside
                  the card the route runs) in world units;
  own cards       routes passing through the inside of their own start or
                  end card: the card shrunk by up to 10 units on each side
                  (a quarter of its size at most), the band along its border
                  in which a route may run;
  overlaps        pairs of collinear horizontal or vertical segments of two
                  different edges that overlap over a positive length, and
                  the summed length of those overlaps;
  bends           corners per edge (after dropping repeated and straight-through
                  points), mean and maximum;
  length          route length per edge, mean;
  diagonal        segments that are neither horizontal nor vertical.
With two files or more, each later file's route ends are compared with the
first one's: the edges that end elsewhere are listed.

    route_quality.py RESULT.json [RESULT.json ...] [--json OUT.json]
    route_quality.py --report QUALITY.json [QUALITY.json ...]

--report prints one comparison line per QUALITY.json (what --json wrote for
our result and libavoid's; a libavoid entry may instead be
{"router": "libavoid-js", "notRun": REASON}).
"""
import argparse
import json
import math
import os
import statistics
from collections import defaultdict

EPS = 0.001
CELL = 512


def clean(points):
    """Drops repeated points and points in the middle of a straight run."""
    out = []
    for p in points:
        if out and abs(p[0] - out[-1][0]) <= EPS and abs(p[1] - out[-1][1]) <= EPS:
            continue
        out.append(p)
        while len(out) >= 3:
            a, b, c = out[-3], out[-2], out[-1]
            same_x = abs(a[0] - b[0]) < EPS and abs(b[0] - c[0]) < EPS
            same_y = abs(a[1] - b[1]) < EPS and abs(b[1] - c[1]) < EPS
            if not (same_x or same_y):
                break
            del out[-2]
    return out


def segments(points):
    return list(zip(points, points[1:]))


def is_horizontal(a, b):
    return abs(a[1] - b[1]) < EPS


def is_vertical(a, b):
    return abs(a[0] - b[0]) < EPS and not is_horizontal(a, b)


def interior_depth(a, b, card):
    """How deep the segment a-b runs into the card's open interior: the
    largest distance from the card's border of a point of the segment inside
    it; 0 when the segment stays outside or on the border."""
    left, top = card["x"], card["y"]
    right, bottom = left + card["width"], top + card["height"]
    if is_horizontal(a, b):
        return axis_depth(a[1], top, bottom, min(a[0], b[0]), max(a[0], b[0]), left, right)
    if is_vertical(a, b):
        return axis_depth(a[0], left, right, min(a[1], b[1]), max(a[1], b[1]), top, bottom)
    return diagonal_depth(a, b, left, top, right, bottom)


def axis_depth(across, across_low, across_high, low, high, along_low, along_high):
    """Depth of an axis-parallel segment at `across`, running from `low` to
    `high`, into the box [across_low, across_high] x [along_low, along_high]."""
    if not (across_low + EPS < across < across_high - EPS):
        return 0.0
    low, high = max(low, along_low), min(high, along_high)
    if high - low <= EPS:
        return 0.0
    nearest_middle = min(max((along_low + along_high) / 2, low), high)
    return min(across - across_low, across_high - across, nearest_middle - along_low, along_high - nearest_middle)


def diagonal_depth(a, b, left, top, right, bottom):
    """Clips a-b to the rectangle (Liang-Barsky); the depth of the clipped
    midpoint, 0 when nothing of it lies inside."""
    t0, t1 = 0.0, 1.0
    dx, dy = b[0] - a[0], b[1] - a[1]
    for p, q in ((-dx, a[0] - left), (dx, right - a[0]), (-dy, a[1] - top), (dy, bottom - a[1])):
        if p == 0:
            if q < 0:
                return 0.0
            continue
        t = q / p
        if p < 0:
            t0 = max(t0, t)
        else:
            t1 = min(t1, t)
    if t0 >= t1:
        return 0.0
    mx, my = a[0] + dx * (t0 + t1) / 2, a[1] + dy * (t0 + t1) / 2
    return max(0.0, min(mx - left, right - mx, my - top, bottom - my))


class CardGrid:
    """Cards by 512-unit cells, so that each segment is tested only against
    the cards near it."""

    def __init__(self, cards):
        self.cells = defaultdict(list)
        for card in cards:
            for cell in self._cells(card["x"], card["y"], card["x"] + card["width"], card["y"] + card["height"]):
                self.cells[cell].append(card)

    @staticmethod
    def _cells(left, top, right, bottom):
        for i in range(math.floor(left / CELL), math.floor(right / CELL) + 1):
            for j in range(math.floor(top / CELL), math.floor(bottom / CELL) + 1):
                yield i, j

    def near(self, a, b):
        seen = {}
        for cell in self._cells(min(a[0], b[0]), min(a[1], b[1]), max(a[0], b[0]), max(a[1], b[1])):
            for card in self.cells.get(cell, ()):
                seen[card["key"]] = card
        return seen.values()


def through_cards(edges, grid):
    """Per edge, the cards (not its own ends) whose interior it passes, with
    the deepest pass into each."""
    found = {}
    for edge in edges:
        own = {edge["start"], edge["end"]}
        hits = {}
        for a, b in segments(edge["clean"]):
            for card in grid.near(a, b):
                if card["key"] in own:
                    continue
                depth = interior_depth(a, b, card)
                if depth > 0:
                    hits[card["key"]] = max(depth, hits.get(card["key"], 0.0))
        if hits:
            found[edge["key"]] = hits
    return found


def graze_rect(card):
    """The card shrunk by min(size / 4, 10) on each side, as (left, top, right, bottom)."""
    ix = min(card["width"] / 4, 10)
    iy = min(card["height"] / 4, 10)
    return (card["x"] + ix, card["y"] + iy, card["x"] + card["width"] - ix, card["y"] + card["height"] - iy)


def segment_hits(a, b, rect):
    """An axis-parallel segment passes through the open interior of rect."""
    left, top, right, bottom = rect
    if is_horizontal(a, b):
        return top < a[1] < bottom and max(a[0], b[0]) > left and min(a[0], b[0]) < right
    if is_vertical(a, b):
        return left < a[0] < right and max(a[1], b[1]) > top and min(a[1], b[1]) < bottom
    return False


def own_card_cuts(edges, cards):
    """The keys of the edges whose route passes through the inside of their
    own start or end card (self loops left out)."""
    by_key = {card["key"]: card for card in cards}
    cut = []
    for edge in edges:
        own = [by_key[key] for key in {edge["start"], edge["end"]} if key in by_key]
        if edge["start"] == edge["end"] or len(own) < 2:
            continue
        rects = [graze_rect(card) for card in own]
        if any(segment_hits(a, b, rect) for a, b in segments(edge["clean"]) for rect in rects):
            cut.append(edge["key"])
    return cut


def pass_causes(edges, through, grid):
    """Why our router leaves each pass through a card, judged on the route
    before its lane offset (the lane-0 route) where the edge has one: that
    route passes clear, so the lane offset moved it into the card; or it
    passes at most 8 units deep, where the avoidance does not count the card
    as hit (it tests the card shrunk by 8: the obstacle rectangle, inflated
    by 14, shrunk by 22 for decisions), and a lane offset may have taken it
    deeper; or the avoidance itself ended with a deeper pass."""
    causes = defaultdict(int)
    by_key = {edge["key"]: edge for edge in edges}
    for key, hits in through.items():
        edge = by_key[key]
        before_lane = hits
        if "laneZeroPoints" in edge:
            before_lane = through_cards([dict(edge, clean=clean(edge["laneZeroPoints"]))], grid).get(key, {})
        for card, depth in hits.items():
            if card not in before_lane:
                causes["lane offset"] += 1
            elif before_lane[card] <= 8 + EPS:
                causes["within 8 of the border" + (", deeper by its lane" if depth > 8 + EPS else "")] += 1
            else:
                causes["avoidance ended there"] += 1
    return dict(causes)


def overlaps(edges):
    """Pairs of collinear segments of different edges overlapping over a
    positive length, and the summed overlap length."""
    buckets = defaultdict(list)
    for index, edge in enumerate(edges):
        for a, b in segments(edge["clean"]):
            if is_horizontal(a, b):
                buckets[("h", round(a[1], 3))].append((min(a[0], b[0]), max(a[0], b[0]), index))
            elif is_vertical(a, b):
                buckets[("v", round(a[0], 3))].append((min(a[1], b[1]), max(a[1], b[1]), index))
    pairs = 0
    length = 0.0
    edges_involved = set()
    for pieces in buckets.values():
        pieces.sort()
        active = []
        for low, high, index in pieces:
            active = [piece for piece in active if piece[1] > low + EPS]
            for _, other_high, other in active:
                if other != index:
                    pairs += 1
                    length += min(high, other_high) - low
                    edges_involved.update((index, other))
            active.append((low, high, index))
    return pairs, length, len(edges_involved)


def route_length(points):
    return sum(math.hypot(b[0] - a[0], b[1] - a[1]) for a, b in segments(points))


def rerouted(moved):
    """"O+E" for our results: edges routed anew after the move because their
    obstacle set changed (O) or for another input (E)."""
    if "reroutedForObstacles" not in moved:
        return None
    return f"{moved['reroutedForObstacles']}+{moved['reroutedOtherwise']}"


def summary(result):
    edges = result["edges"]
    for edge in edges:
        edge["clean"] = clean(edge["points"])
    grid = CardGrid(result["cards"])
    through = through_cards(edges, grid)
    pair_count, overlap_length, overlap_edges = overlaps(edges)
    bends = [max(0, len(edge["clean"]) - 2) for edge in edges]
    lengths = [route_length(edge["clean"]) for edge in edges]
    diagonal = sum(1 for edge in edges for a, b in segments(edge["clean"])
                   if not is_horizontal(a, b) and not is_vertical(a, b))
    depths = [depth for hits in through.values() for depth in hits.values()]
    own_cuts = own_card_cuts(edges, result["cards"])
    median = result.get("median", {})
    return {
        "router": result.get("router", "?"),
        "cards": len(result["cards"]),
        "edges": len(edges),
        "fullLayoutMs": median.get("fullLayoutMs"),
        "relayoutMs": median.get("relayoutMs"),
        "reroutedAfterMove": rerouted(result.get("moved", {})),
        "throughCardEdges": len(through),
        "throughCardPairs": sum(len(hits) for hits in through.values()),
        "throughCardMaxDepth": max(depths, default=0.0),
        "throughCardDepthsOver8": sum(1 for depth in depths if depth > 8 + EPS),
        "ownCardEdges": len(own_cuts),
        "ownCardCuts": own_cuts,
        "overlapPairs": pair_count,
        "overlapLength": overlap_length,
        "overlapEdges": overlap_edges,
        "bendsMean": statistics.fmean(bends) if bends else 0.0,
        "bendsMax": max(bends, default=0),
        "lengthMean": statistics.fmean(lengths) if lengths else 0.0,
        "diagonalSegments": diagonal,
        "throughCauses": pass_causes(edges, through, grid) if any("laneOffset" in e for e in edges) else None,
        "through": {key: hits for key, hits in through.items()},
    }


def ends_differing(first, other):
    """The edges of `other` whose first or last point lies more than 0.01 from
    that of the same edge in `first`: where the routers did not join the
    same points (libavoid falls back to a straight line between the card
    centres when it finds no route)."""
    ends = {edge["key"]: (edge["points"][0], edge["points"][-1]) for edge in first["edges"]}
    differing = []
    for edge in other["edges"]:
        mine = ends.get(edge["key"])
        theirs = (edge["points"][0], edge["points"][-1]) if edge["points"] else None
        if mine is None or theirs is None or any(math.dist(p, q) > 0.01 for p, q in zip(mine, theirs)):
            differing.append(edge["key"])
    return differing


def number(value, digits=1):
    return "-" if value is None else f"{value:.{digits}f}"


def table(rows):
    header = ("router", "cards", "edges", "full ms", "relayout ms", "through cards (edges/pairs, >8 deep)", "own cards",
              "overlaps (pairs/edges/length)", "bends mean/max", "length mean", "diagonal")
    lines = [header]
    for row in rows:
        lines.append((row["router"], str(row["cards"]), str(row["edges"]), number(row["fullLayoutMs"]),
                      number(row["relayoutMs"], 2),
                      f"{row['throughCardEdges']}/{row['throughCardPairs']}, {row['throughCardDepthsOver8']}",
                      str(row["ownCardEdges"]),
                      f"{row['overlapPairs']}/{row['overlapEdges']}/{row['overlapLength']:.0f}",
                      f"{row['bendsMean']:.2f}/{row['bendsMax']}", f"{row['lengthMean']:.0f}",
                      str(row["diagonalSegments"])))
    widths = [max(len(line[i]) for line in lines) for i in range(len(header))]
    return "\n".join("  ".join(cell.ljust(width) for cell, width in zip(line, widths)) for line in lines)


def speed_up(theirs, ours):
    return "-" if theirs is None or not ours else f"{theirs / ours:.0f}x"


def percent(value, base):
    return "-" if value is None or not base else f"{100 * value / base:.1f} %"


REPORT_HEADER = ("scene", "cards", "edges", "ours full ms", "ours relayout ms", "relayout/full", "rerouted", "libavoid full ms",
                 "libavoid relayout ms", "speed-up", "ends differ", "through cards (edges)", "own cards", "overlap pairs",
                 "bends/edge", "length/edge")


def report_line(scene, rows):
    """Figures of ours and libavoid's on one scene; quality as "ours / theirs"."""
    ours = rows[0]
    theirs = rows[1] if len(rows) > 1 else {"notRun": "no result"}
    line = [scene, str(ours["cards"]), str(ours["edges"]), number(ours["fullLayoutMs"]), number(ours["relayoutMs"], 2),
            percent(ours["relayoutMs"], ours["fullLayoutMs"]), ours.get("reroutedAfterMove") or "-"]
    quality = (("throughCardEdges", str), ("ownCardEdges", str), ("overlapPairs", str), ("bendsMean", lambda v: f"{v:.2f}"),
               ("lengthMean", lambda v: f"{v:.0f}"))
    if "notRun" in theirs:
        return line + [f"not run: {theirs['notRun']}", "-", "-", "-"] + [
            f"{fmt(ours[key])} / -" for key, fmt in quality]
    return line + [number(theirs["fullLayoutMs"]), number(theirs["relayoutMs"]),
                   speed_up(theirs["fullLayoutMs"], ours["fullLayoutMs"]),
                   str(len(theirs.get("endsDiffer", [])))] + [
        f"{fmt(ours[key])} / {fmt(theirs[key])}" for key, fmt in quality]


def report(paths):
    lines = [REPORT_HEADER]
    for path in paths:
        with open(path, encoding="utf-8") as source:
            scene = os.path.basename(path).removesuffix(".quality.json")
            lines.append(report_line(scene, json.load(source)))
    widths = [max(len(line[i]) for line in lines) for i in range(len(REPORT_HEADER))]
    print("rerouted: our edges routed anew after the move, for a changed obstacle set + for another input")
    print("quality columns: ours / libavoid-js")
    print("\n".join("  ".join(cell.ljust(width) for cell, width in zip(line, widths)) for line in lines))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("results", nargs="+")
    parser.add_argument("--json", help="write the summaries, with every pass through a card, here")
    parser.add_argument("--libavoid-not-run", metavar="REASON",
                        help="with --json: record that libavoid-js was not run on this scene, and why")
    parser.add_argument("--report", action="store_true", help="the files are QUALITY.json files: compare them")
    args = parser.parse_args()
    if args.report:
        report(args.results)
        return
    results = []
    for path in args.results:
        with open(path, encoding="utf-8") as source:
            results.append(json.load(source))
    rows = [summary(result) for result in results]
    print(table(rows))
    for path, row in zip(args.results, rows):
        if row["throughCauses"]:
            print(f"{path}: passes through cards by cause: {row['throughCauses']}")
    for path, result, row in zip(args.results[1:], results[1:], rows[1:]):
        differing = ends_differing(results[0], result)
        row["endsDiffer"] = differing
        print(f"{path}: {len(differing)} edges end elsewhere than in {args.results[0]}"
              + (f", e.g. {', '.join(differing[:5])}" if differing else ""))
    if args.libavoid_not_run:
        rows.append({"router": "libavoid-js", "notRun": args.libavoid_not_run})
    if args.json:
        with open(args.json, "w", encoding="utf-8") as out:
            json.dump(rows, out)


if __name__ == "__main__":
    main()
