#!/usr/bin/env python3
"""Times whole code_schema calls on mounted source trees: the local canvas
server outlines each tree with Universal Ctags (--mount), quorvel_mcp turns
the outline into a picture and writes it.

Trees: a generated one of N files for each size given (C++ headers and
sources, Python, TypeScript and Java in equal parts, each file with two
classes of four members, a base in another file and imports of two other
files), and the folders given with --tree.

For each tree, a fresh quorvel_mcp makes one untimed call, then --calls
timed calls (from writing the request line to reading its answer line);
the bare outline request to the canvas server is timed the same number of
times, so the share of ctags and the share of the code graph can be told
apart. After the calls the written workspace is checked: every record key
occurs once. Prints one Markdown row per tree with medians and the peak RSS
(VmHWM) of quorvel_mcp and of the canvas server.

    code_schema_mount.py --mcp BIN --canvas BIN [--sizes 500,1000,2000] [--calls 5] [--tree NAME=DIR]...
"""
import argparse
import http.client
import json
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from mcp_stdio import McpProcess, server_environment  # noqa: E402

CLASSES_PER_FILE = 2
MEMBERS_PER_CLASS = 4


def generated_file(index, count):
    """(relative path, text) of file `index` of a generated tree of `count` files."""
    kind = index % 4
    folder = "m%d" % (index // 50)
    other = (index * 7 + 3) % count
    names = ["C%d_%d" % (index, c) for c in range(CLASSES_PER_FILE)]
    base = "C%d_0" % other
    if kind == 0:
        lines = ['#pragma once', '#include "m%d/f%d.hpp"' % (other // 50, other - other % 4)]
        for name in names:
            lines.append("class %s : public %s {\npublic:" % (name, base))
            lines += ["    int member%d(int a) const;" % m for m in range(MEMBERS_PER_CLASS)]
            lines.append("};")
        return "include/%s/f%d.hpp" % (folder, index), "\n".join(lines) + "\n"
    if kind == 1:
        lines = ['#include "%s/f%d.hpp"' % (folder, index - 1)]
        lines += ["int C%d_0::member%d(int a) const { return a + %d; }" % (index - 1, m, m) for m in range(MEMBERS_PER_CLASS)]
        return "src/%s/f%d.cpp" % (folder, index), "\n".join(lines) + "\n"
    if kind == 2:
        lines = ["from . import f%d" % (index - 4 if index >= 4 else index)]
        for name in names:
            lines.append("class %s(object):" % name)
            lines += ["    def member%d(self, a):\n        return a" % m for m in range(MEMBERS_PER_CLASS)]
        return "py/%s/f%d.py" % (folder, index), "\n".join(lines) + "\n"
    lines = ["import { C%d_0 } from './f%d';" % (index, index - 4 if index >= 4 else index)]
    for name in names:
        lines.append("export class %s {" % name)
        lines += ["  member%d(a: number): number { const local = a; return local; }" % m for m in range(MEMBERS_PER_CLASS)]
        lines.append("}")
    return "ts/%s/f%d.ts" % (folder, index), "\n".join(lines) + "\n"


def generate(root, count):
    for index in range(count):
        path, text = generated_file(index, count)
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w") as f:
            f.write(text)


def start_canvas(binary, data, mounts):
    command = [binary, "--data", data, "--port", "0"]
    for name, folder in mounts:
        command += ["--mount", "%s=%s" % (name, folder)]
    proc = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    for line in proc.stdout:
        found = re.search(r"listening on (http://\S+)", line)
        if found:
            return proc, found.group(1)
    raise RuntimeError("quorvel_canvas_dev did not start")


def http_request(url, method, path, body=None):
    parts = urllib.parse.urlsplit(url)
    connection = http.client.HTTPConnection(parts.hostname, parts.port, timeout=120)
    headers = {"Content-Type": "application/json"} if body is not None else {}
    connection.request(method, path, body=body, headers=headers)
    answer = connection.getresponse()
    data = answer.read()
    connection.close()
    if answer.status != 200:
        raise RuntimeError("%s %s: %d %s" % (method, path, answer.status, data[:200]))
    return data


def peak_rss(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) * 1024
    return 0


def duplicate_keys(bundle):
    seen, duplicates = set(), 0
    pending = list(bundle.get("tree", []))
    while pending:
        record = pending.pop()
        key = "%s::%s" % (record.get("namespace"), record.get("id"))
        duplicates += key in seen
        seen.add(key)
        pending += record.get("children", [])
    return duplicates, len(seen)


def measure(args, url, canvas_pid, name):
    arguments = {"ws": "code", "agent": "local", "mount": name}
    outline_path = "/workspaces/code/agent/local/outline?mount=%s&path=&lang=dart" % name
    outline_times = []
    for _ in range(args.calls):
        start = time.perf_counter()
        http_request(url, "GET", outline_path)
        outline_times.append(time.perf_counter() - start)
    with McpProcess([args.mcp], server_environment(url), timeout=300) as mcp:
        mcp.initialize()
        _, result, _ = mcp.call_tool("code_schema", arguments)
        call_times = [mcp.call_tool("code_schema", arguments)[0] for _ in range(args.calls)]
        mcp_rss = mcp.peak_rss_bytes()
    summary = result["content"][0]["text"]
    duplicates, records = duplicate_keys(json.loads(http_request(url, "GET", "/workspaces/code")))
    return {
        "tree": name, "summary": summary, "records": records, "duplicates": duplicates,
        "outline": statistics.median(outline_times), "call": statistics.median(call_times),
        "mcp_rss": mcp_rss, "canvas_rss": peak_rss(canvas_pid),
    }


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--mcp", required=True)
    parser.add_argument("--canvas", required=True)
    parser.add_argument("--sizes", default="500,1000,2000")
    parser.add_argument("--calls", type=int, default=5)
    parser.add_argument("--tree", action="append", default=[], help="NAME=DIR of a tree to outline as it is")
    args = parser.parse_args()
    work = tempfile.mkdtemp(prefix="code_schema_bench_")
    try:
        mounts = []
        for size in [int(s) for s in args.sizes.split(",") if s]:
            folder = os.path.join(work, "gen%d" % size)
            generate(folder, size)
            mounts.append(("gen%d" % size, folder))
        mounts += [tuple(tree.split("=", 1)) for tree in args.tree]
        os.makedirs(os.path.join(work, "data"))
        canvas, url = start_canvas(args.canvas, os.path.join(work, "data"), mounts)
        try:
            print("| tree | summary | records | duplicate keys | outline median | whole call median | quorvel_mcp peak RSS | canvas peak RSS |")
            print("|---|---|---:|---:|---:|---:|---:|---:|")
            for name, _ in mounts:
                http_request(url, "POST", "/workspaces/code", json.dumps({"version": 1, "tree": [], "edges": []}))
                row = measure(args, url, canvas.pid, name)
                print("| %(tree)s | %(summary)s | %(records)d | %(duplicates)d | %(outline).3f s | %(call).3f s | %(mcp)s | %(canvas)s |" % dict(
                    row, mcp="%.0f MiB" % (row["mcp_rss"] / 2**20), canvas="%.0f MiB" % (row["canvas_rss"] / 2**20)))
                sys.stdout.flush()
        finally:
            canvas.terminate()
            canvas.wait()
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
