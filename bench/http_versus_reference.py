#!/usr/bin/env python3
"""quorvel_mcp --http against the official TypeScript SDK v2 server
(reference_http_server.mjs, @modelcontextprotocol/server) serving the same
tools: requests/s, p50 and p99 of stateless tools/list requests of the
2026-07-28 era with 1, 8 and 64 concurrent clients (http_load.mjs, one
kept-alive connection each), both servers in the same run, on loopback.

Prints a Markdown table on stdout; any failed step raises.

    http_versus_reference.py --mcp BIN --work DIR [--requests N --warmup N]
"""
import argparse
import json
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bench_report import ms, run_json, shell_words, table, times, verdict  # noqa: E402
from mcp_stdio import McpProcess, server_environment  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
NODE_MODULES = os.path.join(HERE, "..", "tests", "e2e", "node_modules")
CLIENTS = (1, 8, 64)
GOAL_SPEED_UP_AT_8 = 5.0
GOAL_P99_MS_AT_8 = 2.0


def started(command, pattern, stream):
    """Starts a server and waits for the line that names its address."""
    process = subprocess.Popen(command, stdout=subprocess.PIPE if stream == "stdout" else subprocess.DEVNULL,
                               stderr=subprocess.PIPE if stream == "stderr" else subprocess.DEVNULL,
                               text=True, env=server_environment())
    source = process.stdout if stream == "stdout" else process.stderr
    for line in source:
        match = re.search(pattern, line)
        if match:
            return process, match.group(1)
    raise RuntimeError("%s ended before listening" % shell_words(command))


def tools_of(mcp):
    with McpProcess([mcp], server_environment(), timeout=60) as server:
        server.initialize()
        _, result, _ = server.request("tools/list")
        return result["tools"]


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--mcp", required=True, help="path of quorvel_mcp")
    parser.add_argument("--work", required=True, help="folder for the tool list")
    parser.add_argument("--node", default="node")
    parser.add_argument("--requests", type=int, default=2000, help="timed requests per client")
    parser.add_argument("--warmup", type=int, default=200, help="warm-up requests per client")
    args = parser.parse_args()

    tools_file = os.path.join(args.work, "http_tools.json")
    with open(tools_file, "w", encoding="utf-8") as f:
        json.dump(tools_of(args.mcp), f, ensure_ascii=False)
    servers = {
        "ours": ([args.mcp, "--http", "127.0.0.1:0"], r"слушаю (http://\S+)", "stderr"),
        "reference": ([args.node, os.path.join(HERE, "reference_http_server.mjs"), tools_file, NODE_MODULES],
                      r"listening on (http://\S+)", "stdout"),
    }
    figures = {}
    commands = []
    for name, (command, pattern, stream) in servers.items():
        process, url = started(command, pattern, stream)
        commands.append(command)
        try:
            for clients in CLIENTS:
                load = [args.node, os.path.join(HERE, "http_load.mjs"), url, str(clients),
                        str(max(1, args.requests // clients)), str(args.warmup)]
                print("http_versus_reference: %s" % shell_words(load), file=sys.stderr, flush=True)
                figures[(name, clients)] = run_json(load)
        finally:
            process.terminate()
            process.wait()
    print(report(figures, commands, len(json.load(open(tools_file, encoding="utf-8")))))


def report(figures, commands, tool_count):
    rows = []
    for clients in CLIENTS:
        mine, theirs = figures[("ours", clients)], figures[("reference", clients)]
        speed_up = mine["calls_per_s"] / theirs["calls_per_s"]
        goal = clients == 8
        rows.append(["%d client%s requests/s" % (clients, "" if clients == 1 else "s"),
                     "%.0f" % mine["calls_per_s"], "%.0f" % theirs["calls_per_s"], times(speed_up),
                     "≥ %.0f×" % GOAL_SPEED_UP_AT_8 if goal else "", verdict(speed_up >= GOAL_SPEED_UP_AT_8) if goal else ""])
        rows.append(["%d p50" % clients, ms(mine["median_ms"]), ms(theirs["median_ms"]),
                     times(theirs["median_ms"] / mine["median_ms"]), "", ""])
        rows.append(["%d p99" % clients, ms(mine["p99_ms"]), ms(theirs["p99_ms"]),
                     times(theirs["p99_ms"] / mine["p99_ms"]), "< %g ms" % GOAL_P99_MS_AT_8 if goal else "",
                     verdict(mine["p99_ms"] < GOAL_P99_MS_AT_8) if goal else ""])
    head = ["figure", "quorvel_mcp --http", "TS SDK v2 server", "quorvel_mcp faster by", "goal", "met"]
    calls = figures[("ours", 1)]["calls"]
    return "\n".join([
        "### HTTP",
        "",
        "Stateless `tools/list` requests of the 2026-07-28 era over loopback, about %d per series split among "
        "the clients, each client on one kept-alive connection, after warm-up requests; both servers list "
        "the same %d tools. The load generator is Node.js (`bench/http_load.mjs`) and shares the machine's "
        "CPUs with the server." % (calls, tool_count),
        "",
        table(head, rows),
        "",
        "Servers run:",
        "",
        "```",
        *[shell_words(command) for command in commands],
        "```",
    ])


if __name__ == "__main__":
    main()
