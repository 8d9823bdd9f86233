#!/bin/sh
# CPU the game's window costs when nothing moves: user + system seconds over wall seconds of a
# fixed number of frames, under Xvfb with dummy audio, for the testbed, a level's start dialog
# (nothing pressed) and the same level with its window unfocused a second in. A run of one frame
# gives the start-up cost the others include.
#
# The steady figure leaves start-up out: a second, longer run of each case reads the process's
# user + system time from /proc/PID/stat at STEADY_FROM and STEADY_TO seconds after launch
# (default 2 and 12) and divides by the wall time between the two readings. That is what an
# idle frame costs.
#
#   bench/idle_cpu.sh [BINARY] [FRAMES]     (default: build/release/src/melorix, 600 frames)
#
# Prints one line per case: name, user s, system s, wall s, percent of a core over the whole
# run, and the steady percent. Pin it with taskset when the machine is busy, and alternate
# binaries when comparing two.
set -eu
bin=${1:-build/release/src/melorix}
frames=${2:-600}
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
export SDL_AUDIODRIVER=dummy
steady_from=${STEADY_FROM:-2}
steady_to=${STEADY_TO:-12}
# Frames enough to outlast the second reading.
steady_frames=$(((steady_to + 2) * 60))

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

# Runs the game under a fresh Xvfb, unfocused a second in when $1 is 1, and writes the whole
# run's "user sys wall" to $2 and the steady "ticks-from ticks-to uptime-from uptime-to" to $3
# (left empty when no readings are wanted, $4 = 0). Then the game's options.
launch() {
    xvfb-run -a sh -c '
        unfocused=$1; out=$2; steady=$3; sample=$4; from=$5; to=$6; bin=$7; unfocus=$8
        shift 8
        # utime + stime in clock ticks, and the uptime in seconds, of one process.
        reading() {
            t=$(sed "s/.*) //" "/proc/$1/stat" | awk "{ print \$12 + \$13 }")
            u=$(cut -d" " -f1 /proc/uptime)
            echo "$t $u"
        }
        /usr/bin/time -o "$out" -f "%U %S %e" "$bin" "$@" >/dev/null 2>&1 &
        timer=$!
        sleep 0.2
        game=$(pgrep -P "$timer" | head -n 1)
        if [ "$unfocused" = 1 ]; then
            sleep 0.8
            python3 -c "$unfocus"
        fi
        if [ "$sample" = 1 ] && [ -n "$game" ]; then
            sleep "$(awk -v f="$from" -v u="$unfocused" "BEGIN { print f - (u ? 1 : 0.2) }")"
            a=$(reading "$game")
            sleep "$(awk -v f="$from" -v t="$to" "BEGIN { print t - f }")"
            b=$(reading "$game")
            echo "$a $b" >"$steady"
        fi
        wait' sh "$@" || true
}

run_case() {  # name, 0 or 1 (unfocused), then the game's options
    name=$1
    unfocused=$2
    shift 2
    out=$(mktemp)
    steady=$(mktemp)
    launch "$unfocused" "$out" "$steady" 0 0 0 "$bin" "$unfocus" \
        --data-dir "$data" --frames "$frames" "$@"
    if [ "$frames" -gt 1 ]; then
        launch "$unfocused" /dev/null "$steady" 1 "$steady_from" "$steady_to" "$bin" "$unfocus" \
            --data-dir "$data" --frames "$steady_frames" "$@"
    fi
    ticks=$(getconf CLK_TCK)
    awk -v n="$name" -v hz="$ticks" -v sf="$steady" '
        END {
            line = sprintf("%-22s %6.2f %6.2f %6.2f %5.1f%%", n, $1, $2, $3, 100 * ($1 + $2) / $3)
            if ((getline s < sf) > 0) {
                split(s, r, " ")
                if (r[4] > r[2])
                    line = line sprintf(" %6.1f%%", 100 * (r[3] - r[1]) / hz / (r[4] - r[2]))
            }
            print line
        }' "$out"
    rm -f "$out" "$steady"
}

printf "%-22s %6s %6s %6s %6s %7s\n" case user sys wall core steady
frames_all=$frames
frames=1
run_case "start-up (1 frame)" 0 --testbed
frames=$frames_all
run_case "testbed" 0 --testbed
run_case "level start dialog" 0 --scene 2
run_case "level, unfocused" 1 --scene 2
