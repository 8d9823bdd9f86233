#!/bin/sh
# CPU the game's window costs when nothing moves: user + system seconds over wall seconds of a
# fixed number of frames, under Xvfb with dummy audio, for the testbed, a level's start dialog
# (nothing pressed) and the same level with its window unfocused a second in. A run of one frame
# gives the start-up cost the others include.
#
#   bench/idle_cpu.sh [BINARY] [FRAMES]     (default: build/release/src/melorix, 600 frames)
#
# Prints one line per case: name, user s, system s, wall s, percent of a core. Pin it with
# taskset when the machine is busy, and alternate binaries when comparing two.
set -eu
bin=${1:-build/release/src/melorix}
frames=${2:-600}
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
export SDL_AUDIODRIVER=dummy

# Takes the keyboard focus away from every window (to the root window), as clicking elsewhere
# would; Xvfb runs no window manager, so this goes straight to Xlib.
unfocus='
import ctypes, ctypes.util
x = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11"))
x.XOpenDisplay.restype = ctypes.c_void_p
x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x.XDefaultRootWindow.restype = ctypes.c_ulong
x.XSetInputFocus.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_ulong]
x.XCloseDisplay.argtypes = [ctypes.c_void_p]
d = x.XOpenDisplay(None)
x.XSetInputFocus(d, x.XDefaultRootWindow(d), 2, 0)
x.XCloseDisplay(d)
'

run() {  # name, then the game's options
    name=$1
    shift
    out=$(mktemp)
    xvfb-run -a /usr/bin/time -o "$out" -f "%U %S %e" \
        "$bin" --data-dir "$data" --frames "$frames" "$@" >/dev/null 2>&1 || true
    awk -v n="$name" 'END { printf "%-22s %6.2f %6.2f %6.2f %5.1f%%\n", n, $1, $2, $3, 100 * ($1 + $2) / $3 }' "$out"
    rm -f "$out"
}

run_unfocused() {  # name, then the game's options
    name=$1
    shift
    out=$(mktemp)
    xvfb-run -a sh -c '
        out=$1; bin=$2; unfocus=$3; shift 3
        /usr/bin/time -o "$out" -f "%U %S %e" "$bin" "$@" >/dev/null 2>&1 &
        sleep 1
        python3 -c "$unfocus"
        wait' sh "$out" "$bin" "$unfocus" --data-dir "$data" --frames "$frames" "$@" || true
    awk -v n="$name" 'END { printf "%-22s %6.2f %6.2f %6.2f %5.1f%%\n", n, $1, $2, $3, 100 * ($1 + $2) / $3 }' "$out"
    rm -f "$out"
}

printf "%-22s %6s %6s %6s %6s\n" case user sys wall core
frames_all=$frames
frames=1
run "start-up (1 frame)" --testbed
frames=$frames_all
run "testbed" --testbed
run "level start dialog" --scene 2
run_unfocused "level, unfocused" --scene 2
