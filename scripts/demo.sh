#!/usr/bin/env bash
# Sets up and builds the project (scripts/setup.sh), starts the local canvas
# API server with the sample workspace "demo" on a free port, and runs a short
# scripted session of an MCP client with quorvel_mcp against it, printing what
# the assistant would see.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh

source scripts/lib/canvas_dev.sh
work=$(mktemp -d)
trap 'canvas_dev_stop; rm -rf "$work"' EXIT

mkdir "$work/data"
canvas_dev_start "$work" build/bin/quorvel_canvas_dev --data "$work/data" --port 0 --sample

echo
echo "demo: local canvas API server at $canvas_url (workspace \"demo\")"
node tests/e2e/demo_session.mjs "$canvas_url"
