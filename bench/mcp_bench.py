#!/usr/bin/env python3
"""Times quorvel_mcp tool calls against workspaces of growing size.

For every size N: writes a generated bundle (gen_workspace.py) as
<data>/bench<N>.json of a running quorvel_canvas_dev, starts a fresh
quorvel_mcp (QUORVEL_URL = the canvas server), and times sequential
requests, each from writing the request line to reading its answer line:

  get_scene      {ws}                   default limit
  get_scene_all  {ws, limit: 100000}
  get_node       {ws, key: global::c<N/2>}
  update_node    {ws, key, values: {n: k}}   k differs on every call
  add_edge       {ws, start, end, role: data}
  bundle         resources/read quorvel://<ws>/bundle

The floor is the bare HTTP GET /workspaces/<ws> of the same bundle, and
that GET followed by Python's json.loads. After the calls of one size the
peak RSS (VmHWM) of that quorvel_mcp process is read from /proc.

Prints a Markdown table on stdout (and JSON with --json FILE). Any error
answer, or a call that takes longer than --timeout seconds, aborts the run.

    mcp_bench.py --mcp BIN --url URL --data DIR [--sizes 1000,10000] [--calls 20,10]
"""
import argparse
import http.client
import json
import os
import select
import statistics
import subprocess
import sys
import time
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gen_workspace  # noqa: E402

KINDS = ["get_scene", "get_scene_all", "get_node", "update_node", "add_edge", "bundle"]


class McpProcess:
    def __init__(self, binary, url, timeout, stderr_path):
        env = dict(os.environ)
        env["QUORVEL_URL"] = url
        for name in ("QUORVEL_APP_TOKEN_FILE", "QUORVEL_APP_TOKEN", "QUORVEL_TOKEN"):
            env.pop(name, None)
        self.stderr = open(stderr_path, "ab")
        self.proc = subprocess.Popen([binary], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=self.stderr, env=env, bufsize=0)
        self.fd = self.proc.stdout.fileno()
        self.buffer = bytearray()
        self.timeout = timeout
        self.next_id = 1

    def _read_line(self, deadline):
        while True:
            cut = self.buffer.find(b"\n")
            if cut >= 0:
                line = bytes(self.buffer[:cut])
                del self.buffer[:cut + 1]
                return line
            left = deadline - time.perf_counter()
            if left <= 0:
                raise TimeoutError("no answer within %.0f s" % self.timeout)
            ready, _, _ = select.select([self.fd], [], [], left)
            if not ready:
                continue
            chunk = os.read(self.fd, 1 << 20)
            if not chunk:
                raise EOFError("quorvel_mcp closed its output (exit %s)" % self.proc.poll())
            self.buffer += chunk

    def send(self, message):
        self.proc.stdin.write(json.dumps(message, separators=(",", ":")).encode() + b"\n")

    def request(self, method, params):
        """Returns (seconds, result object, answer bytes)."""
        rid = self.next_id
        self.next_id += 1
        line = json.dumps({"jsonrpc": "2.0", "id": rid, "method": method, "params": params},
                          separators=(",", ":")).encode() + b"\n"
        start = time.perf_counter()
        self.proc.stdin.write(line)
        deadline = start + self.timeout
        while True:
            answer = self._read_line(deadline)
            elapsed = time.perf_counter() - start
            message = json.loads(answer)
            if message.get("id") != rid:
                continue  # a notification
            if "error" in message:
                raise RuntimeError("%s failed: %s" % (method, message["error"]))
            result = message["result"]
            if result.get("isError"):
                raise RuntimeError("%s %s answered an error: %s" % (method, json.dumps(params)[:200],
                                                                    json.dumps(result)[:500]))
            return elapsed, result, len(answer)

    def initialize(self):
        self.request("initialize", {"protocolVersion": "2024-11-05", "capabilities": {},
                                    "clientInfo": {"name": "quorvel-bench", "version": "0"}})
        self.send({"jsonrpc": "2.0", "method": "notifications/initialized"})

    def peak_rss_kib(self):
        with open("/proc/%d/status" % self.proc.pid) as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
        return None

    def close(self):
        try:
            self.proc.stdin.close()
            self.proc.wait(timeout=10)
        except Exception:
            self.proc.kill()
            self.proc.wait()
        self.stderr.close()


def http_get(url, ws):
    parts = urllib.parse.urlsplit(url)
    conn = http.client.HTTPConnection(parts.hostname, parts.port, timeout=120)
    try:
        start = time.perf_counter()
        conn.request("GET", "/workspaces/" + ws)
        response = conn.getresponse()
        body = response.read()
        got = time.perf_counter() - start
        if response.status != 200:
            raise RuntimeError("GET /workspaces/%s: %d" % (ws, response.status))
        json.loads(body)
        parsed = time.perf_counter() - start
        return got, parsed, len(body)
    finally:
        conn.close()


def pct(values, p):
    ordered = sorted(values)
    rank = max(0, min(len(ordered) - 1, int(round(p / 100 * len(ordered) + 0.5)) - 1))
    return ordered[rank]


def summary(seconds):
    ms = [s * 1000 for s in seconds]
    return {"median_ms": statistics.median(ms), "p90_ms": pct(ms, 90), "min_ms": min(ms), "calls": len(ms)}


def bench_size(args, n, calls):
    ws = "bench%d" % n
    path = os.path.join(args.data, ws + ".json")
    bundle = gen_workspace.make_bundle(n)
    with open(path + ".tmp", "w", encoding="utf-8") as f:
        json.dump(bundle, f, ensure_ascii=False, separators=(",", ":"))
    os.replace(path + ".tmp", path)
    del bundle
    bundle_bytes = os.path.getsize(path)

    # Floor: the bare GET of the bundle (and GET + json.loads), before any edit.
    get_only, get_parse = [], []
    for _ in range(calls):
        got, parsed, _ = http_get(args.url, ws)
        get_only.append(got)
        get_parse.append(parsed)

    mcp = McpProcess(args.mcp, args.url, args.timeout, args.stderr_log)
    try:
        mcp.initialize()
        times = {kind: [] for kind in KINDS}
        sizes = {}
        middle = "global::c%d" % (n // 2)
        tool = lambda name, arguments: mcp.request("tools/call", {"name": name, "arguments": arguments})  # noqa: E731
        runs = [
            ("get_scene", lambda k: tool("get_scene", {"ws": ws})),
            ("get_scene_all", lambda k: tool("get_scene", {"ws": ws, "limit": 100000})),
            ("get_node", lambda k: tool("get_node", {"ws": ws, "key": middle})),
            ("bundle", lambda k: mcp.request("resources/read", {"uri": "quorvel://%s/bundle" % ws})),
            ("update_node", lambda k: tool("update_node", {"ws": ws, "key": middle, "values": {"n": 1000000 + k}})),
            ("add_edge", lambda k: tool("add_edge", {"ws": ws, "start": "global::c%d" % (k % n),
                                                     "end": "global::c%d" % ((k + 1) % n), "role": "data"})),
        ]
        for kind, call in runs:
            for k in range(calls):
                elapsed, _, answer_bytes = call(k)
                times[kind].append(elapsed)
                sizes[kind] = answer_bytes
        rss = mcp.peak_rss_kib()
    finally:
        mcp.close()

    # The edits landed: the stored node carries the last value, the edges grew.
    with open(path, encoding="utf-8") as f:
        stored = json.load(f)
    if len(stored["edges"]) != n + calls:
        raise RuntimeError("expected %d edges after add_edge, found %d" % (n + calls, len(stored["edges"])))

    row = {"n": n, "calls": calls, "bundle_bytes": bundle_bytes, "peak_rss_kib": rss,
           "http_get": summary(get_only), "http_get_parse": summary(get_parse),
           "answer_bytes": sizes}
    for kind in KINDS:
        row[kind] = summary(times[kind])
    return row


def table(rows):
    head = ["N", "bundle", "calls"] + ["GET", "GET+json.loads"] + KINDS + ["peak RSS"]
    lines = ["| " + " | ".join(head) + " |", "|" + "---|" * len(head)]
    for row in rows:
        cell = lambda s: "%.1f / %.1f" % (s["median_ms"], s["p90_ms"])  # noqa: E731
        cells = [f"{row['n']:,}", "%.2f MB" % (row["bundle_bytes"] / 1e6), str(row["calls"]),
                 cell(row["http_get"]), cell(row["http_get_parse"])]
        cells += [cell(row[kind]) for kind in KINDS]
        cells.append("%.1f MB" % (row["peak_rss_kib"] / 1024) if row["peak_rss_kib"] else "?")
        lines.append("| " + " | ".join(cells) + " |")
    return "\n".join(lines)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--mcp", required=True, help="path of quorvel_mcp")
    parser.add_argument("--url", required=True, help="base URL of the running quorvel_canvas_dev")
    parser.add_argument("--data", required=True, help="data folder of that quorvel_canvas_dev")
    parser.add_argument("--sizes", default="1000,10000,100000")
    parser.add_argument("--calls", default="20,10,3", help="calls per kind, one per size (last one repeats)")
    parser.add_argument("--timeout", type=float, default=300, help="seconds allowed per call")
    parser.add_argument("--json", help="also write the raw figures here")
    parser.add_argument("--stderr-log", default=os.devnull, help="where quorvel_mcp's stderr goes")
    args = parser.parse_args()

    sizes = [int(s) for s in args.sizes.split(",") if s]
    calls = [int(c) for c in args.calls.split(",") if c]
    rows = []
    for index, n in enumerate(sizes):
        count = calls[min(index, len(calls) - 1)]
        print("bench: N=%d, %d calls per kind ..." % (n, count), file=sys.stderr, flush=True)
        row = bench_size(args, n, count)
        rows.append(row)
        print("bench: N=%d done (get_scene_all median %.1f ms, bundle median %.1f ms)"
              % (n, row["get_scene_all"]["median_ms"], row["bundle"]["median_ms"]), file=sys.stderr, flush=True)
    if args.json:
        with open(args.json, "w") as f:
            json.dump(rows, f, indent=1)
    print(table(rows))


if __name__ == "__main__":
    main()
