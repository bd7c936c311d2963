# Starting and stopping quorvel_canvas_dev from a script; sourced, not run.
#
#   canvas_dev_start WORK COMMAND...   runs COMMAND (quorvel_canvas_dev with
#       its options, possibly behind a wrapper such as timeout) in the
#       background with its output in WORK/canvas.out and WORK/canvas.err, and
#       waits up to 30 s for its "listening on" line. Sets canvas_pid, and
#       canvas_url to the address it listens on; on failure says why on
#       standard error and returns 1.
#   canvas_dev_stop   ends the server started last, if any, and waits for it.

canvas_pid=
canvas_url=

canvas_dev_start() {
  local work=$1
  shift
  # Made here, not only by the background job, so that it is there to read at once.
  : >"$work/canvas.out"
  "$@" >"$work/canvas.out" 2>"$work/canvas.err" &
  canvas_pid=$!
  canvas_url=
  local _
  for _ in $(seq 300); do
    canvas_url=$(sed -n 's/^quorvel canvas dev: listening on \(http:[^ ]*\).*/\1/p' "$work/canvas.out" | head -n 1)
    [[ -n $canvas_url ]] && return 0
    if ! kill -0 "$canvas_pid" 2>/dev/null; then
      printf '%s: quorvel_canvas_dev ended before listening:\n' "${0##*/}" >&2
      cat "$work/canvas.err" >&2
      return 1
    fi
    sleep 0.1
  done
  printf '%s: quorvel_canvas_dev did not report its address\n' "${0##*/}" >&2
  return 1
}

canvas_dev_stop() {
  if [[ -n $canvas_pid ]]; then
    kill "$canvas_pid" 2>/dev/null || true
    wait "$canvas_pid" 2>/dev/null || true
    canvas_pid=
  fi
}
