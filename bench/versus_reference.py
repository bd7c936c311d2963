#!/usr/bin/env python3
"""quorvel_mcp against a reference MCP server built on the official
TypeScript SDK (reference_server.mjs): protocol overhead and start-up.

Both servers offer the same tools: the driver reads quorvel_mcp's own
tools/list answer, hands it to the reference server, and checks that the
reference lists the same names and descriptions in the same order, with
input schemas of the same properties, types, descriptions and required
lists (the SDK adds "$schema", "additionalProperties" and integer bounds).
Then bench_mcp_pipe_client times, for each server in the same run:

  protocol   sequential ping and tools/list round trips over pipes, after
             warm-up calls; calls/s, p50 and p99; for quorvel_mcp also
             tools/list of the 2026-07-28 era (no handshake, _meta)
  startup    fork/exec of a fresh server to its initialize answer; median
             and p90 over many starts

The protocol series also runs against bench_echo_server, which answers
each line at once without parsing it: the floor that pipes and process
switches set for any stdio server. Protocol series run on one CPU (taskset)
when it can be had.

Prints Markdown tables on stdout; any failed step raises.

    versus_reference.py --mcp BIN --client BIN --echo BIN --work DIR [--pings N --lists N --warmup N --starts N]
"""
import argparse
import json
import os
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bench_report import ms, run_json, shell_words, table, times, us, verdict  # noqa: E402
from mcp_stdio import McpProcess, server_environment  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
REFERENCE_SERVER = os.path.join(HERE, "reference_server.mjs")
DEFAULT_NODE_MODULES = os.path.join(HERE, "..", "tests", "e2e", "node_modules")

GOAL_SPEED_UP = 3.0
GOAL_P99_MS = 1.0
GOAL_STARTUP_MS = 20.0
GOAL_P50_OVER_ECHO_MS = 0.003
GOAL_PING_P99_MS = 0.060


def listed_tools(command, env):
    with McpProcess(command, env, timeout=60) as server:
        server.initialize()
        _, result, size = server.request("tools/list")
        return result["tools"], size


def schema_shape(schema):
    properties = schema.get("properties", {})
    return (sorted(schema.get("required", [])),
            [(name, spec.get("type"), spec.get("description")) for name, spec in properties.items()])


def check_same_tools(ours, reference):
    if [(t["name"], t["description"]) for t in ours] != [(t["name"], t["description"]) for t in reference]:
        raise RuntimeError("the reference server lists other tool names or descriptions than quorvel_mcp")
    for mine, theirs in zip(ours, reference):
        if schema_shape(mine["inputSchema"]) != schema_shape(theirs["inputSchema"]):
            raise RuntimeError("the reference's input schema of %s differs: %s / %s"
                               % (mine["name"], json.dumps(mine["inputSchema"]), json.dumps(theirs["inputSchema"])))


def one_cpu():
    """The prefix that keeps a protocol run, client and server, on one CPU.
    Left to the scheduler, a client and a server that wait on each other in
    turn are sometimes placed on two CPUs, and then every round trip waits
    for an idle CPU to wake (70-80 µs on the virtual machines measured here,
    the echo server's as much as anyone's), which hides what the servers
    themselves cost."""
    if not shutil.which("taskset"):
        return []
    return ["taskset", "-c", str(min(os.sched_getaffinity(0)))]


def display(path):
    relative = os.path.relpath(path)
    return path if relative.startswith("..") else relative


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--mcp", required=True, help="path of quorvel_mcp")
    parser.add_argument("--client", required=True, help="path of bench_mcp_pipe_client")
    parser.add_argument("--echo", required=True, help="path of bench_echo_server")
    parser.add_argument("--work", required=True, help="folder for the tool list and the servers' stderr")
    parser.add_argument("--node", default="node")
    parser.add_argument("--node-modules", default=DEFAULT_NODE_MODULES,
                        help="folder holding @modelcontextprotocol/sdk and zod")
    parser.add_argument("--pings", type=int, default=20000)
    parser.add_argument("--lists", type=int, default=2000)
    parser.add_argument("--warmup", type=int, default=500)
    parser.add_argument("--starts", type=int, default=50)
    args = parser.parse_args()

    env = server_environment()
    ours = [display(args.mcp)]
    tools, _ = listed_tools(ours, env)
    tools_file = os.path.join(args.work, "tools.json")
    with open(tools_file, "w", encoding="utf-8") as f:
        json.dump(tools, f, ensure_ascii=False)
    reference = [args.node, display(REFERENCE_SERVER), tools_file, display(args.node_modules)]
    reference_tools, _ = listed_tools(reference, env)
    check_same_tools(tools, reference_tools)
    print("versus_reference: both servers list the same %d tools" % len(tools), file=sys.stderr, flush=True)

    stderr_log = os.path.join(args.work, "servers.err")
    client = [display(args.client)]
    protocol_options = ["protocol", "--pings", str(args.pings), "--lists", str(args.lists),
                        "--warmup", str(args.warmup), "--stderr", stderr_log]
    pinned = one_cpu()
    startup_options = ["startup", "--starts", str(args.starts), "--stderr", stderr_log]
    commands = []
    figures = {}
    # Only quorvel_mcp speaks 2026-07-28: its tools/list of that era is timed too.
    modern_options = protocol_options[:1] + ["--modern-lists", str(args.lists)] + protocol_options[1:]
    for name, server in (("ours", ours), ("reference", reference)):
        for options in (modern_options if name == "ours" else protocol_options, startup_options):
            command = (pinned if options is not startup_options else []) + client + options + ["--"] + server
            commands.append(command)
            print("versus_reference: %s" % shell_words(command), file=sys.stderr, flush=True)
            figures.setdefault(name, {}).update(run_json(command))
    command = pinned + client + protocol_options + ["--", display(args.echo)]
    commands.append(command)
    print("versus_reference: %s" % shell_words(command), file=sys.stderr, flush=True)
    figures["echo"] = run_json(command)
    print(report(figures, commands, len(tools)))


def floor_rows(ours, echo):
    """ping against the echo server: the gap at p50, p99 and calls/s."""
    mine, floor = ours["ping"], echo["ping"]
    gap = mine["median_ms"] - floor["median_ms"]
    return [
        ["ping p50", us(floor["median_ms"]), us(mine["median_ms"]), "+" + us(gap),
         "≤ +%s" % us(GOAL_P50_OVER_ECHO_MS), verdict(gap <= GOAL_P50_OVER_ECHO_MS)],
        ["ping p99", us(floor["p99_ms"]), us(mine["p99_ms"]), "+" + us(mine["p99_ms"] - floor["p99_ms"]),
         "< %s" % us(GOAL_PING_P99_MS), verdict(mine["p99_ms"] < GOAL_PING_P99_MS)],
        ["ping calls/s", "%.0f" % floor["calls_per_s"], "%.0f" % mine["calls_per_s"],
         times(mine["calls_per_s"] / floor["calls_per_s"]), "", ""],
    ]


def report(figures, commands, tool_count):
    ours, ref = figures["ours"], figures["reference"]
    rows = []
    for method, key in (("ping", "ping"), ("tools/list", "tools_list")):
        mine, theirs = ours[key], ref[key]
        speed_up = mine["calls_per_s"] / theirs["calls_per_s"]
        rows.append(["%s calls/s" % method, "%.0f" % mine["calls_per_s"], "%.0f" % theirs["calls_per_s"],
                     times(speed_up), "≥ %.0f×" % GOAL_SPEED_UP, verdict(speed_up >= GOAL_SPEED_UP)])
        rows.append(["%s p50" % method, ms(mine["median_ms"]), ms(theirs["median_ms"]),
                     times(theirs["median_ms"] / mine["median_ms"]), "", ""])
        rows.append(["%s p99" % method, ms(mine["p99_ms"]), ms(theirs["p99_ms"]),
                     times(theirs["p99_ms"] / mine["p99_ms"]), "< %g ms" % GOAL_P99_MS,
                     verdict(mine["p99_ms"] < GOAL_P99_MS)])
    rows.append(["tools/list answer", "%d bytes" % ours["tools_list"]["answer_bytes"],
                 "%d bytes" % ref["tools_list"]["answer_bytes"], "", "", ""])
    modern = ours["tools_list_modern"]
    rows.append(["tools/list (2026-07-28) calls/s", "%.0f" % modern["calls_per_s"], "", "", "", ""])
    rows.append(["tools/list (2026-07-28) p50", ms(modern["median_ms"]), "", "", "", ""])
    rows.append(["tools/list (2026-07-28) p99", ms(modern["p99_ms"]), "", "", "< %g ms" % GOAL_P99_MS,
                 verdict(modern["p99_ms"] < GOAL_P99_MS)])
    rows.append(["tools/list (2026-07-28) answer", "%d bytes" % modern["answer_bytes"], "", "", "", ""])
    calls = "%d pings and %d tools/list calls per server, each series after its own warm-up" % (
        ours["ping"]["calls"], ours["tools_list"]["calls"])
    start_mine, start_theirs = ours["startup"], ref["startup"]
    start_rows = [
        ["median", ms(start_mine["median_ms"]), ms(start_theirs["median_ms"]),
         times(start_theirs["median_ms"] / start_mine["median_ms"]), "< %g ms" % GOAL_STARTUP_MS,
         verdict(start_mine["median_ms"] < GOAL_STARTUP_MS)],
        ["p90", ms(start_mine["p90_ms"]), ms(start_theirs["p90_ms"]),
         times(start_theirs["p90_ms"] / start_mine["p90_ms"]), "", ""],
    ]
    head = ["figure", "quorvel_mcp", "TS SDK reference", "quorvel_mcp faster by", "goal", "met"]
    floor_head = ["figure", "echo server (floor)", "quorvel_mcp", "over the floor", "goal", "met"]
    return "\n".join([
        "### Protocol overhead",
        "",
        "%s; both servers list the same %d tools." % (calls, tool_count),
        "",
        table(head, rows),
        "",
        "Against the floor: `bench_echo_server` answers each ping line at once without parsing it, "
        "the same series by the same client.",
        "",
        table(floor_head, floor_rows(ours, figures["echo"])),
        "",
        "### Start-up",
        "",
        "Fork/exec of a fresh server to its `initialize` answer read back, %d starts per server." % start_mine["calls"],
        "",
        table(head, start_rows),
        "",
        "Programs run:",
        "",
        "```",
        *[shell_words(command) for command in commands],
        "```",
    ])


if __name__ == "__main__":
    main()
