#!/usr/bin/env python3
"""Times the picture tool (get_picture) and quorvel_render against the floor
of a tool call: fetching the bundle and parsing it.

On a running quorvel_canvas_dev (no tokens), for the sample workspace
(canvas_dev/sample/demo.json) and a generated one of N cards
(gen_workspace.py), each stored with a full write:

 1. floor: the median bare GET of the bundle plus the median parse of the
    same bytes with the project's JSON reader (bench_json_parse_timer), as
    in tool_latency.py;
 2. for the whole workspace and for one group: a fresh quorvel_mcp
    (protocol 2025-11-25) makes one untimed get_picture call, then the timed
    ones, each from writing the request line to reading its answer line;
    its peak RSS (VmHWM) after them;
 3. the same pictures by quorvel_render --ws ... --format png [--key K]: the
    wall time of the whole program and its peak RSS (ru_maxrss from wait4),
    median over the runs;
 4. PNG encoding: the image of the last call, decoded and encoded again with
    the same encoder (bench_png_encode_timer), beside the call.

Prints Markdown tables on stdout; any error answer or failed run raises.

    picture_latency.py --mcp BIN --render BIN --parse-timer BIN --encode-timer BIN --url URL --work DIR
                       [--cards 100000] [--calls 5]
"""
import argparse
import base64
import json
import os
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gen_workspace  # noqa: E402
from bench_report import megabytes, ms, run_json, table, times, verdict  # noqa: E402
from mcp_stdio import McpProcess, server_environment  # noqa: E402
from tool_latency import Canvas, compact, count, median_ms  # noqa: E402

SAMPLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "canvas_dev", "sample", "demo.json")
# Goals for the generated workspace, as multiples of the floor.
GOAL_GROUP_RATIO = 2.0
GOAL_WHOLE_RATIO = 4.0
GOAL_WHOLE_RSS = 300e6
GOAL_ENCODE_SHARE = 0.5


def peak_of_run(command):
    """Runs a program; returns (seconds, peak RSS bytes). A failure raises."""
    start = time.perf_counter()
    child = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    stderr = child.stderr.read()
    _, status, usage = os.wait4(child.pid, 0)
    elapsed = time.perf_counter() - start
    child.returncode = os.waitstatus_to_exitcode(status)
    if child.returncode != 0:
        raise RuntimeError("%s failed (exit %d): %s" % (" ".join(command), child.returncode, stderr[:500]))
    return elapsed, usage.ru_maxrss * 1024


class Workspace:
    def __init__(self, args, canvas, ws, bundle, group):
        self.args, self.canvas, self.ws, self.group = args, canvas, ws, group
        canvas.request("POST", "/workspaces/" + ws, compact(bundle))

    def floor(self):
        gets = []
        for _ in range(self.args.calls):
            elapsed, body = self.canvas.request("GET", "/workspaces/" + self.ws)
            gets.append(elapsed)
        path = os.path.join(self.args.work, self.ws + ".json")
        with open(path, "wb") as f:
            f.write(body)
        parse = run_json([self.args.parse_timer, path, "--runs", str(max(3, self.args.calls))])
        os.remove(path)
        return {"bytes": len(body), "get_ms": median_ms(gets), "parse_ms": parse["median_ms"]}

    def tool(self, arguments):
        env = server_environment(self.args.url)
        log = os.path.join(self.args.work, "mcp.err")
        with McpProcess([self.args.mcp], env, self.args.timeout, log) as mcp:
            mcp.request("initialize", {"protocolVersion": "2025-11-25", "capabilities": {},
                                       "clientInfo": {"name": "quorvel-bench", "version": "0"}})
            seconds = []
            for k in range(self.args.calls + 1):
                elapsed, result, _ = mcp.call_tool("get_picture", arguments)
                if k > 0:
                    seconds.append(elapsed)
            peak = mcp.peak_rss_bytes()
        image = result["content"][0]
        if image["type"] != "image":
            raise RuntimeError("get_picture gave no image: %s" % json.dumps(result)[:300])
        png = os.path.join(self.args.work, "picture.png")
        with open(png, "wb") as f:
            f.write(base64.b64decode(image["data"]))
        encode = run_json([self.args.encode_timer, png, "--runs", str(max(3, self.args.calls))])
        text = result["content"][1]["text"]
        return {"ms": median_ms(seconds), "rss": peak, "encode_ms": encode["median_ms"],
                "pixels": "%d × %d" % (encode["width"], encode["height"]), "text": text}

    def render(self, extra):
        out = os.path.join(self.args.work, "render.png")
        command = [self.args.render, "--ws", self.ws, "--url", self.args.url, "--format", "png", "-o", out] + extra
        runs = [peak_of_run(command) for _ in range(self.args.calls)]
        encode = run_json([self.args.encode_timer, out, "--runs", "3"])
        return {"ms": statistics.median(r[0] for r in runs) * 1000, "rss": max(r[1] for r in runs),
                "encode_ms": encode["median_ms"], "pixels": "%d × %d" % (encode["width"], encode["height"])}

    def run(self):
        row = {"ws": self.ws, "floor": self.floor()}
        row["floor_ms"] = row["floor"]["get_ms"] + row["floor"]["parse_ms"]
        for part, arguments, extra in (("whole", {"ws": self.ws}, []),
                                       ("group", {"ws": self.ws, "key": self.group}, ["--key", self.group])):
            print("picture_latency: %s %s ..." % (self.ws, part), file=sys.stderr, flush=True)
            row[part] = {"tool": self.tool(arguments), "render": self.render(extra)}
        return row


def report(rows, calls):
    floors = [[row["ws"], megabytes(row["floor"]["bytes"]), ms(row["floor"]["get_ms"]), ms(row["floor"]["parse_ms"]),
               ms(row["floor_ms"])] for row in rows]
    calls_rows = []
    for row in rows:
        for part in ("whole", "group"):
            for program in ("tool", "render"):
                run = row[part][program]
                calls_rows.append([row["ws"], part, "get_picture" if program == "tool" else "quorvel_render",
                                   run["pixels"], ms(run["ms"]), times(run["ms"] / row["floor_ms"]),
                                   megabytes(run["rss"]), ms(run["encode_ms"]),
                                   "%.0f%%" % (100 * run["encode_ms"] / run["ms"])])
    big = rows[-1]
    whole, group = big["whole"]["tool"], big["group"]["tool"]
    goals = [
        ["one group ≤ %g× floor" % GOAL_GROUP_RATIO, times(group["ms"] / big["floor_ms"]),
         verdict(group["ms"] <= GOAL_GROUP_RATIO * big["floor_ms"])],
        ["whole ≤ %g× floor" % GOAL_WHOLE_RATIO, times(whole["ms"] / big["floor_ms"]),
         verdict(whole["ms"] <= GOAL_WHOLE_RATIO * big["floor_ms"])],
        ["whole ≤ %.0f MB peak RSS" % (GOAL_WHOLE_RSS / 1e6), megabytes(whole["rss"]),
         verdict(whole["rss"] <= GOAL_WHOLE_RSS)],
        ["PNG encoding ≤ half the call (whole, group)",
         "%.0f%%, %.0f%%" % (100 * whole["encode_ms"] / whole["ms"], 100 * group["encode_ms"] / group["ms"]),
         verdict(max(whole["encode_ms"] / whole["ms"], group["encode_ms"] / group["ms"]) <= GOAL_ENCODE_SHARE)],
    ]
    return "\n".join([
        "### The picture tool and quorvel_render",
        "",
        "Median over %d calls (get_picture: after one untimed call in the same process; quorvel_render: whole "
        "runs of the program, which lays the workspace out each time); floor = median bare GET + median parse "
        "of the bundle. Peak RSS: VmHWM of the `quorvel_mcp` that made the calls, ru_maxrss of `quorvel_render`. "
        "Encoding: the returned image encoded again by the same encoder (`png::encodePng`)." % calls,
        "",
        table(["workspace", "bundle", "GET", "parse", "floor"], floors),
        "",
        table(["workspace", "part", "program", "image", "time", "× floor", "peak RSS", "PNG encoding", "share"],
              calls_rows),
        "",
        "Goals at %s:" % big["ws"],
        "",
        table(["goal", "measured", ""], goals),
        "",
        "What the tool said of the whole generated workspace:",
        "",
        "```",
        whole["text"],
        "```",
    ])


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--mcp", required=True, help="path of quorvel_mcp")
    parser.add_argument("--render", required=True, help="path of quorvel_render")
    parser.add_argument("--parse-timer", required=True, help="path of bench_json_parse_timer")
    parser.add_argument("--encode-timer", required=True, help="path of bench_png_encode_timer")
    parser.add_argument("--url", required=True, help="base URL of a running quorvel_canvas_dev without tokens")
    parser.add_argument("--work", required=True, help="folder for temporary files and quorvel_mcp's stderr")
    parser.add_argument("--cards", type=int, default=100000)
    parser.add_argument("--calls", type=int, default=5)
    parser.add_argument("--timeout", type=float, default=600, help="seconds allowed per call")
    args = parser.parse_args()

    canvas = Canvas(args.url)
    with open(SAMPLE, encoding="utf-8") as f:
        sample = json.load(f)
    n = args.cards
    middle_group = "global::g%d" % (n // 2 // gen_workspace.CARDS_PER_GROUP)
    rows = [Workspace(args, canvas, "picture-sample", sample, "global::grp-db").run(),
            Workspace(args, canvas, "picture%d" % n, gen_workspace.make_bundle(n), middle_group).run()]
    print(report(rows, args.calls))


if __name__ == "__main__":
    main()
