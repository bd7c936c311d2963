#!/usr/bin/env bash
# Sets up and builds the project (scripts/setup.sh), starts the local canvas
# API server with the sample workspace "demo" on a free port, and runs a short
# scripted session of an MCP client with quorvel_mcp against it, printing what
# the assistant would see.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh

work=$(mktemp -d)
canvas_pid=
stop_canvas() {
  if [[ -n $canvas_pid ]]; then
    kill "$canvas_pid" 2>/dev/null || true
    wait "$canvas_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap stop_canvas EXIT

mkdir "$work/data"
build/bin/quorvel_canvas_dev --data "$work/data" --port 0 --sample >"$work/canvas.out" 2>"$work/canvas.err" &
canvas_pid=$!

# Wait for the "listening on" line, up to 30 s.
url=
for _ in $(seq 300); do
  url=$(sed -n 's/.*listening on \(http:[^ ]*\).*/\1/p' "$work/canvas.out")
  [[ -n $url ]] && break
  if ! kill -0 "$canvas_pid" 2>/dev/null; then
    echo "demo: quorvel_canvas_dev ended before listening:" >&2
    cat "$work/canvas.err" >&2
    exit 1
  fi
  sleep 0.1
done
if [[ -z $url ]]; then
  echo "demo: quorvel_canvas_dev did not report its address" >&2
  exit 1
fi

echo
echo "demo: local canvas API server at $url (workspace \"demo\")"
node tests/e2e/demo_session.mjs "$url"
