"""An MCP server process spoken to over its stdin/stdout by the drivers.

Each request is timed from writing its line to reading its answer line
(time.perf_counter). Good enough for calls that take milliseconds; the
sub-millisecond protocol figures come from the C++ pipe client instead.
"""
import json
import os
import select
import subprocess
import time

TOKEN_VARIABLES = ("QUORVEL_APP_TOKEN_FILE", "QUORVEL_APP_TOKEN", "QUORVEL_TOKEN")


def server_environment(url=None):
    """The drivers' own environment without token settings (the canvas dev
    server of a benchmark needs none), with QUORVEL_URL when given."""
    env = {name: value for name, value in os.environ.items() if name not in TOKEN_VARIABLES}
    if url:
        env["QUORVEL_URL"] = url
    return env


class McpProcess:
    def __init__(self, command, env, timeout, stderr_path=os.devnull):
        self.stderr = open(stderr_path, "ab")
        self.proc = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=self.stderr, env=env, bufsize=0)
        self.fd = self.proc.stdout.fileno()
        self.buffer = bytearray()
        self.timeout = timeout
        self.next_id = 1

    def _read_line(self, deadline):
        searched = 0  # bytes of the buffer already known to hold no newline
        while True:
            cut = self.buffer.find(b"\n", searched)
            if cut >= 0:
                return self._take_line(cut)
            searched = len(self.buffer)
            left = deadline - time.perf_counter()
            if left <= 0:
                raise TimeoutError("no answer within %.0f s" % self.timeout)
            ready, _, _ = select.select([self.fd], [], [], left)
            if not ready:
                continue
            chunk = os.read(self.fd, 1 << 20)
            if not chunk:
                raise EOFError("the server closed its output (exit %s)" % self.proc.poll())
            self.buffer += chunk

    def _take_line(self, cut):
        """The buffer's first line, without its newline at `cut`. A large
        answer is usually all the buffer holds: then the buffer itself is the
        line, without copying tens of megabytes (twice, through a slice) into
        fresh memory, which is the driver's cost and not the server's."""
        if cut == len(self.buffer) - 1:
            line = self.buffer
            del line[cut:]
            self.buffer = bytearray()
            return line
        with memoryview(self.buffer) as view:
            line = bytes(view[:cut])
        del self.buffer[:cut + 1]
        return line

    def send(self, message):
        self.proc.stdin.write(json.dumps(message, separators=(",", ":")).encode() + b"\n")

    def request(self, method, params=None):
        """Returns (seconds, result object, answer bytes); an error answer raises."""
        rid = self.next_id
        self.next_id += 1
        message = {"jsonrpc": "2.0", "id": rid, "method": method}
        if params is not None:
            message["params"] = params
        line = json.dumps(message, separators=(",", ":")).encode() + b"\n"
        start = time.perf_counter()
        self.proc.stdin.write(line)
        deadline = start + self.timeout
        while True:
            answer = self._read_line(deadline)
            elapsed = time.perf_counter() - start
            reply = json.loads(answer)
            if reply.get("id") != rid:
                continue  # a notification
            if "error" in reply:
                raise RuntimeError("%s failed: %s" % (method, reply["error"]))
            result = reply["result"]
            if result.get("isError"):
                raise RuntimeError("%s %s answered an error: %s" % (method, json.dumps(params)[:200],
                                                                    json.dumps(result)[:500]))
            return elapsed, result, len(answer)

    def call_tool(self, name, arguments):
        return self.request("tools/call", {"name": name, "arguments": arguments})

    def initialize(self):
        self.request("initialize", {"protocolVersion": "2024-11-05", "capabilities": {},
                                    "clientInfo": {"name": "quorvel-bench", "version": "0"}})
        self.send({"jsonrpc": "2.0", "method": "notifications/initialized"})

    def peak_rss_bytes(self):
        with open("/proc/%d/status" % self.proc.pid) as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1]) * 1024
        raise RuntimeError("no VmHWM in /proc/%d/status" % self.proc.pid)

    def close(self):
        try:
            self.proc.stdin.close()
            self.proc.wait(timeout=10)
        except Exception:
            self.proc.kill()
            self.proc.wait()
        self.stderr.close()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
