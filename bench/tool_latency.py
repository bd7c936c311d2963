#!/usr/bin/env python3
"""Times quorvel_mcp tool calls on workspaces of growing size against their
floor: fetching the bundle and parsing it.

For every size N, on a running quorvel_canvas_dev (no tokens):

 1. stores the generated bundle (gen_workspace.py) as workspace bench<N>
    with a full write, POST /workspaces/bench<N>;
 2. floor: the bare GET of that bundle (http.client, a new connection per
    request, as quorvel_mcp makes them, body fully read) and the parse of
    the same bytes with the project's JSON reader (bench_json_parse_timer);
    floor = median GET + median parse;
 3. the PATCH bodies that update_node and add_edge send, posted bare to
    /workspaces/bench<N>/patch;
 4. for each kind of call a fresh quorvel_mcp (one untimed call of that
    kind first), timing sequential calls from writing the request line to
    reading its answer line:
      get_scene                {ws}                  default limit
      get_scene limit 100000   {ws, limit: 100000}
      get_node                 {ws, key: global::c<N/2>}
      resources/read bundle    quorvel://bench<N>/bundle
      update_node              {ws, key, values: {n: -1}}
      add_edge                 {ws, start, end, role: data}
    and that process's peak RSS (VmHWM) after them.

update_node sets the same value on every call, so every call after the
first rewrites the same content, and the driver checks after them that the
value landed. Each add_edge call, and each bare edge patch, is followed by
a check that the edge landed and an untimed full write of the bundle as it
was before, so every call sees N edges.

Prints Markdown tables on stdout; any error answer or failed request raises.

    tool_latency.py --mcp BIN --parse-timer BIN --url URL [--sizes 1000,10000] [--calls 20,10]
                    [--kinds bundle,get_node] --work DIR

--kinds runs only those kinds of call (names as in GOAL_FLOOR_RATIOS and
KINDS below), for measuring one of them alone; the bare PATCH series run
only when an edit tool is among them.
"""
import argparse
import copy
import http.client
import json
import os
import statistics
import sys
import time
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gen_workspace  # noqa: E402
from bench_report import megabytes, ms, run_json, table, times, verdict  # noqa: E402
from mcp_stdio import McpProcess, server_environment  # noqa: E402

UPDATED_VALUE = -1
# Goals at the largest size, as a multiple of the floor (GET + parse).
GOAL_SIZE = 100000
GOAL_FLOOR_RATIOS = {"get_scene": 1.2, "get_scene_all": 2.0, "get_node": 1.2, "bundle": 1.5}
GOAL_RSS_RATIO = 3.0
GOAL_OWN_SHARE = 0.10

CALL_LABELS = [
    ("get_scene", "get_scene"),
    ("get_scene_all", "get_scene limit 100000"),
    ("get_node", "get_node"),
    ("bundle", "resources/read bundle"),
    ("update_node", "update_node"),
    ("add_edge", "add_edge"),
]
KINDS = [kind for kind, _ in CALL_LABELS]
EDIT_KINDS = ("update_node", "add_edge")


class Canvas:
    """Bare HTTP requests to the canvas dev server, one connection each."""

    def __init__(self, url):
        parts = urllib.parse.urlsplit(url)
        self.host, self.port = parts.hostname, parts.port

    def request(self, method, path, body=None):
        """Returns (seconds, response body); a status other than 200 raises."""
        conn = http.client.HTTPConnection(self.host, self.port, timeout=300)
        try:
            headers = {"content-type": "application/json; charset=utf-8"} if body is not None else {}
            start = time.perf_counter()
            conn.request(method, path, body=body, headers=headers)
            response = conn.getresponse()
            data = response.read()
            elapsed = time.perf_counter() - start
        finally:
            conn.close()
        if response.status != 200:
            raise RuntimeError("%s %s: %d %s" % (method, path, response.status, data[:300]))
        return elapsed, data


def compact(value):
    return json.dumps(value, ensure_ascii=False, separators=(",", ":")).encode()


def middle_card(bundle, n):
    """The record of card c<n/2> and its parent's key (gen_workspace's layout)."""
    i = n // 2
    group = i // gen_workspace.CARDS_PER_GROUP
    section = bundle["tree"][group // gen_workspace.GROUPS_PER_OUTER]
    card = section["children"][group % gen_workspace.GROUPS_PER_OUTER]["children"][i % gen_workspace.CARDS_PER_GROUP]
    assert card["id"] == "c%d" % i
    return card, "global::g%d" % group


def update_patch(card, parent):
    """What update_node sends: the node without its children, values merged."""
    node = copy.deepcopy(card)
    node["values"]["n"] = UPDATED_VALUE
    node["children"] = []
    return {"upsert": [{"parent": parent, "node": node}]}


def edge_patch(k, n):
    """What add_edge sends for global::c<k> -> global::c<k+1>."""
    return {"edges": [{"namespace": "global", "id": "mcp-ebench%d" % k, "x": 0, "y": 0, "width": 0, "height": 0,
                       "zIndex": 0, "visible": True, "type": "edge", "start": "global::c%d" % (k % n),
                       "end": "global::c%d" % ((k + 1) % n), "kind": "bezier", "role": "data", "arrow": True}]}


def count(n):
    return f"{n:,}"


def median_ms(seconds):
    return statistics.median(seconds) * 1000


class SizeRun:
    def __init__(self, args, canvas, n, calls):
        self.args, self.canvas, self.n, self.calls = args, canvas, n, calls
        self.ws = "bench%d" % n
        self.path = "/workspaces/" + self.ws
        bundle = gen_workspace.make_bundle(n)
        self.initial = compact(bundle)
        self.update_body = compact(update_patch(*middle_card(bundle, n)))
        self.original = None  # the bundle as the server stores it
        self.updated = None  # the same after update_node

    def stored(self):
        return json.loads(self.canvas.request("GET", self.path)[1])

    def keep_updated_state(self):
        """Checks that the update landed and keeps that state as the one
        each edge is undone to."""
        _, self.updated = self.canvas.request("GET", self.path)
        card, _ = middle_card(json.loads(self.updated), self.n)
        if card["values"].get("n") != UPDATED_VALUE:
            raise RuntimeError("update_node did not land: %s" % card["values"])

    def undo_edge(self, edge_key):
        keys = ["%s::%s" % (edge.get("namespace"), edge.get("id")) for edge in self.stored()["edges"]]
        if len(keys) != self.n + 1 or keys[-1] != edge_key:
            raise RuntimeError("add_edge did not land as %s (%d edges)" % (edge_key, len(keys)))
        self.canvas.request("POST", self.path, self.updated)

    def floor(self):
        self.canvas.request("POST", self.path, self.initial)
        gets = []
        for _ in range(self.calls):
            elapsed, self.original = self.canvas.request("GET", self.path)
            gets.append(elapsed)
        body_file = os.path.join(self.args.work, self.ws + ".json")
        with open(body_file, "wb") as f:
            f.write(self.original)
        parse = run_json([self.args.parse_timer, body_file, "--runs", str(max(3, self.calls))])
        os.remove(body_file)
        return {"bundle_bytes": len(self.original), "get_ms": median_ms(gets), "parse_ms": parse["median_ms"]}

    def bare_patches(self):
        updates, edges = [], []
        for _ in range(self.calls):
            updates.append(self.canvas.request("POST", self.path + "/patch", self.update_body)[0])
        self.keep_updated_state()
        for k in range(self.calls):
            patch = edge_patch(k, self.n)
            edges.append(self.canvas.request("POST", self.path + "/patch", compact(patch))[0])
            self.undo_edge("global::" + patch["edges"][0]["id"])
        # The tools start from the bundle as generated, so that the first
        # update_node call has something to change.
        self.canvas.request("POST", self.path, self.original)
        return {"update_node": median_ms(updates), "add_edge": median_ms(edges)}

    def tool_calls(self):
        """Each kind of call in a fresh quorvel_mcp: one untimed call of the
        kind first, then the timed ones; the process's peak RSS then holds
        what that kind of call needs, and nothing left over from another."""
        ws, n, middle = self.ws, self.n, "global::c%d" % (self.n // 2)
        env = server_environment(self.args.url)
        stderr_log = os.path.join(self.args.work, "mcp.err")
        medians, peaks, idle_rss = {}, {}, 0
        for kind in self.args.kinds:
            with McpProcess([self.args.mcp], env, self.args.timeout, stderr_log) as mcp:
                mcp.initialize()
                idle_rss = max(idle_rss, mcp.peak_rss_bytes())
                call = self.call_of(mcp, kind, ws, n, middle)
                seconds = []
                for k in range(self.calls + 1):
                    elapsed, result, _ = call(k)
                    if k > 0:
                        seconds.append(elapsed)
                    if kind == "add_edge":
                        self.undo_edge(result["content"][0]["text"])
                if kind == "update_node":
                    self.keep_updated_state()
                medians[kind] = median_ms(seconds)
                peaks[kind] = mcp.peak_rss_bytes()
        return medians, {"idle": idle_rss, "peak": peaks}

    @staticmethod
    def call_of(mcp, kind, ws, n, middle):
        return {
            "get_scene": lambda k: mcp.call_tool("get_scene", {"ws": ws}),
            "get_scene_all": lambda k: mcp.call_tool("get_scene", {"ws": ws, "limit": 100000}),
            "get_node": lambda k: mcp.call_tool("get_node", {"ws": ws, "key": middle}),
            "bundle": lambda k: mcp.request("resources/read", {"uri": "quorvel://%s/bundle" % ws}),
            "update_node": lambda k: mcp.call_tool("update_node", {"ws": ws, "key": middle,
                                                                   "values": {"n": UPDATED_VALUE}}),
            "add_edge": lambda k: mcp.call_tool("add_edge", {"ws": ws, "start": "global::c%d" % (k % n),
                                                             "end": "global::c%d" % ((k + 1) % n),
                                                             "role": "data"}),
        }[kind]

    def run(self):
        row = {"n": self.n, "calls": self.calls}
        row.update(self.floor())
        row["floor_ms"] = row["get_ms"] + row["parse_ms"]
        row["patch_ms"] = self.bare_patches() if set(self.args.kinds) & set(EDIT_KINDS) else {}
        row["call_ms"], row["rss"] = self.tool_calls()
        return row


def report(rows, calls_text):
    floors = []
    for row in rows:
        floors.append([count(row["n"]), megabytes(row["bundle_bytes"]), ms(row["get_ms"]), ms(row["parse_ms"]),
                       ms(row["floor_ms"]), megabytes(row["rss"]["idle"])])
    head_sizes = []
    for row in rows:
        head_sizes += ["N=" + count(row["n"]), "× floor"]
    calls = [["floor: GET + parse"] + sum([[ms(row["floor_ms"]), ""] for row in rows], []) + [""]]
    memory = []
    for kind, label in CALL_LABELS:
        if kind not in rows[0]["call_ms"]:
            continue
        cells = [label]
        for row in rows:
            cells += [ms(row["call_ms"][kind]), times(row["call_ms"][kind] / row["floor_ms"])]
        cells.append(floor_goal(kind, rows))
        calls.append(cells)
        ratios = [row["rss"]["peak"][kind] / row["bundle_bytes"] for row in rows]
        memory.append([label] + sum([[megabytes(row["rss"]["peak"][kind]), times(ratio)]
                                     for row, ratio in zip(rows, ratios)], [])
                      + [verdict(ratios[-1] < GOAL_RSS_RATIO)])
    memory_head = ["call"] + sum([["N=" + count(row["n"]), "× bundle"] for row in rows], [])
    memory_head.append("goal < %g× at N=%s" % (GOAL_RSS_RATIO, count(rows[-1]["n"])))
    edits = []
    for row in rows:
        for kind in EDIT_KINDS:
            if kind not in row["call_ms"]:
                continue
            call = row["call_ms"][kind]
            base = row["get_ms"] + row["parse_ms"] + row["patch_ms"][kind]
            share = (call - base) / call
            edits.append([count(row["n"]), kind, ms(call), ms(row["get_ms"]), ms(row["parse_ms"]),
                          ms(row["patch_ms"][kind]), ms(call - base), "%.0f%%" % (share * 100),
                          verdict(share < GOAL_OWN_SHARE)])
    return "\n".join([
        "### Tool latency on big workspaces",
        "",
        "Median per call over %s; floor = median bare GET of the bundle + median parse of it with "
        "`quorvel::json::parseJson`." % calls_text,
        "",
        table(["call"] + head_sizes + ["goal"], calls),
        "",
        "Floor, and the RSS of a fresh `quorvel_mcp` after `initialize`:",
        "",
        table(["N", "bundle", "GET", "parse", "floor", "RSS at start"], floors),
        "",
        "Peak RSS per kind of call: VmHWM of the fresh `quorvel_mcp` that made that kind's calls and no other, "
        "against the bundle's size:",
        "",
        table(memory_head, memory),
        "",
        "Edit tools: own work = call − (GET + parse + the same PATCH sent bare):",
        "",
        table(["N", "tool", "call", "GET", "parse", "PATCH alone", "own work", "share of call",
               "goal < %.0f%%" % (GOAL_OWN_SHARE * 100)], edits),
    ])


def floor_goal(kind, rows):
    if kind not in GOAL_FLOOR_RATIOS:
        return ""
    goal = "≤ %g× at %s" % (GOAL_FLOOR_RATIOS[kind], count(GOAL_SIZE))
    at_goal = [row for row in rows if row["n"] == GOAL_SIZE]
    if not at_goal:
        return goal + ": not run"
    ratio = at_goal[0]["call_ms"][kind] / at_goal[0]["floor_ms"]
    return "%s: %s" % (goal, verdict(ratio <= GOAL_FLOOR_RATIOS[kind]))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--mcp", required=True, help="path of quorvel_mcp")
    parser.add_argument("--parse-timer", required=True, help="path of bench_json_parse_timer")
    parser.add_argument("--url", required=True, help="base URL of a running quorvel_canvas_dev without tokens")
    parser.add_argument("--work", required=True, help="folder for temporary files and quorvel_mcp's stderr")
    parser.add_argument("--sizes", default="1000,10000,100000")
    parser.add_argument("--calls", default="20,10,5", help="calls per kind, one per size (the last one repeats)")
    parser.add_argument("--kinds", default=",".join(KINDS), help="kinds of call to run, comma-separated")
    parser.add_argument("--timeout", type=float, default=300, help="seconds allowed per call")
    args = parser.parse_args()
    args.kinds = [kind for kind in args.kinds.split(",") if kind]
    unknown = set(args.kinds) - set(KINDS)
    if unknown:
        parser.error("unknown kinds: " + ", ".join(sorted(unknown)))

    sizes = [int(s) for s in args.sizes.split(",") if s]
    counts = [int(c) for c in args.calls.split(",") if c]
    canvas = Canvas(args.url)
    rows = []
    for index, n in enumerate(sizes):
        calls = counts[min(index, len(counts) - 1)]
        print("tool_latency: N=%d, %d calls per kind ..." % (n, calls), file=sys.stderr, flush=True)
        rows.append(SizeRun(args, canvas, n, calls).run())
    calls_text = ", ".join("%d calls at N=%s" % (row["calls"], count(row["n"])) for row in rows)
    print(report(rows, calls_text))


if __name__ == "__main__":
    main()
