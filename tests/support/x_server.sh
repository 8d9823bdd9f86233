#!/usr/bin/env bash
# The one virtual X server that every window test of a ctest run draws on.
#   x_server.sh start STATE   starts Xvfb and, once it takes connections, writes "DISPLAY PID"
#                             to STATE.<ctest's pid> (the window tests, children of the same
#                             ctest, read it through testsupport::xDisplay)
#   x_server.sh stop STATE    ends the server of this ctest run and removes its record
# Xvfb picks a free display number itself (-displayfd) and reports it once it is ready, so
# servers of parallel runs, other build trees or other users never collide; each ctest run,
# even two at once on one build tree, ends only its own server.
set -euo pipefail

action=${1:-}
state=${2:-}
[[ ($action == start || $action == stop) && -n $state ]] || {
  echo "usage: $0 start|stop STATE_FILE" >&2
  exit 2
}
run=$PPID  # the ctest process that runs this fixture and the window tests
record="$state.$run"

# True when PID is a running Xvfb (a zombie that nobody has reaped yet does not count).
is_xvfb() {
  [[ -n $1 && $(cat "/proc/$1/comm" 2>/dev/null) == Xvfb ]] || return 1
  local stat
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
  stat=${stat##*) }
  [[ ${stat%% *} != Z ]]
}

# Ends the server named in record $1 and removes the record and its log.
stop_record() {
  local file=$1 display pid
  [[ -f $file ]] || return 0
  read -r display pid <"$file" || true
  rm -f "$file" "$file.log"
  is_xvfb "${pid:-}" || return 0
  kill "$pid" 2>/dev/null || true
  # A generous limit: a server that ignores SIGTERM this long is stuck.
  for _ in $(seq 600); do
    is_xvfb "$pid" || return 0
    sleep 0.1
  done
  echo "x_server: Xvfb $pid on :$display did not end; killing it" >&2
  kill -KILL "$pid" 2>/dev/null || true
}

if [[ $action == stop ]]; then
  stop_record "$record"
  exit 0
fi

# Servers left by interrupted runs (their ctest is gone) go first.
for old in "$state".*; do
  suffix=${old##*.}
  [[ -f $old && $suffix =~ ^[0-9]+$ ]] || continue
  [[ $suffix == "$run" ]] || ! kill -0 "$suffix" 2>/dev/null || continue
  stop_record "$old"
done
if ! command -v Xvfb >/dev/null 2>&1; then
  echo "x_server: Xvfb is not installed (scripts/install-deps installs it); window tests skip"
  exit 0
fi

mkdir -p "$(dirname "$state")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkfifo "$work/ready"
# setsid: the server outlives this script and is out of reach of the test runner's signals
# to it. Its output goes to a log beside the record, so nothing holds this test's output open.
setsid Xvfb -displayfd 3 -screen 0 1024x1024x24 -nolisten tcp -noreset \
  </dev/null >"$record.log" 2>&1 3>"$work/ready" &
pid=$! # setsid runs Xvfb in this very process (a background child leads no process group)
# Xvfb writes its display number once it accepts connections; it exits instead if it cannot
# start, which ends the read with nothing.
display=""
read -r display <"$work/ready" || true
if [[ ! $display =~ ^[0-9]+$ ]]; then
  echo "x_server: Xvfb did not start:" >&2
  cat "$record.log" >&2
  exit 1
fi
if ! is_xvfb "$pid"; then
  echo "x_server: process $pid reported display :$display but is not Xvfb" >&2
  exit 1
fi
if ! DISPLAY=":$display" xdpyinfo >/dev/null 2>&1; then
  echo "x_server: Xvfb on :$display does not answer" >&2
  kill "$pid" 2>/dev/null || true
  exit 1
fi
echo "$display $pid" >"$record.new"
mv "$record.new" "$record"
echo "x_server: Xvfb $pid on :$display for ctest $run"
