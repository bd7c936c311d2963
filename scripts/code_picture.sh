#!/usr/bin/env bash
# The round trip of code_schema on this repository: the local canvas server
# outlines the tree (--mount repo=.), the official MCP client calls
# code_schema on one folder of it, and quorvel_render draws the workspace.
#
# Usage: scripts/code_picture.sh [FOLDER] [OUT.png]   (default: quorvel_core, docs/code_schema.png)
# Needs a build (scripts/setup.sh) and Universal Ctags.
set -euo pipefail
cd "$(dirname "$0")/.."
folder=${1:-quorvel_core}
out=${2:-docs/code_schema.png}

source scripts/lib/canvas_dev.sh
work=$(mktemp -d)
trap 'canvas_dev_stop; rm -rf "$work"' EXIT

mkdir "$work/data"
canvas_dev_start "$work" build/bin/quorvel_canvas_dev --data "$work/data" --port 0 --mount "repo=$PWD"
# An empty workspace for the picture.
curl -sf -X POST -H 'Content-Type: application/json' \
  --data '{"version":1,"tree":[],"edges":[]}' "$canvas_url/workspaces/code" >/dev/null

node tests/e2e/code_schema_session.mjs "$canvas_url" code local repo "$folder"
build/bin/quorvel_render --ws code --url "$canvas_url" --format png -o "$out"
echo "code picture: $out"
