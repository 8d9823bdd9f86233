#!/usr/bin/env bash
# Start-up cost of the game as whole processes: shared libraries linked (ldd) and started by
# --help, a one-frame headless run and a one-frame Rock window (the modules the game loads as a
# run needs them, and their libraries, included), and the median wall
# time and peak resident memory of --help, a one-frame headless run, and one-frame window runs
# of the testbed and of Rock (--scene 2) under a virtual X display. A one-frame window run ends
# right after its first frame is shown, so its wall time is the time to the first frame plus
# the quit. The peer is bench/bare_window (built with the release preset): SDL2 alone opening a
# window of the game's size with the game's flags and showing one frame; each window row is
# also given as a ratio to it.
#
#   bench/startup.sh [MELORIX [RUNS]]       MELORIX: build/release/src/melorix, RUNS: 11
#   bench/startup.sh A B [RUNS]             the same rows for two programs, runs taken in turn
#   BARE_WINDOW=path bench/startup.sh ...   another peer program
#   bench/startup.sh --memory [MELORIX]     where the testbed window's memory goes beyond the
#                                           bare window's: resident KiB per mapping (each
#                                           library, heap, anonymous) from /proc/PID/smaps, read
#                                           2.5 s into runs of 600 frames, so after the first
#
#                                           frame and its set-up
#
# Pin it for steadier figures: taskset -c 2,3 bench/startup.sh ...
# Wall time is taken around /usr/bin/time, which reports the peak. Needs bash 5, /usr/bin/time,
# Xvfb, strace and xdpyinfo (scripts/install-deps); saved progress goes to a temp folder.
#
# The window runs are then taken again under strace, which splits their wall time into the time
# to the first frame and the quit, for the game and the bare window alike. "First frame shown" is
# the first request that puts the window's pixels on the X server: Mesa's software GL (llvmpipe)
# sends each swap as an MIT-SHM PutImage (a core PutImage without shared memory, a Present
# PresentPixmap with DRI3); the time is that write's, less the program's execve, and the quit is
# from there to the process's end. Only execve and xcb's writes (writev, sendmsg) stop the program
# (--seccomp-bpf), so the trace adds little beyond a few ms; both programs pay it alike.
set -euo pipefail

cd "$(dirname "$0")/.."
programs=()
runs=11
memory=false
for arg in "$@"; do
  if [[ "$arg" == --memory ]]; then memory=true; continue; fi
  if [[ "$arg" =~ ^[0-9]+$ ]]; then runs=$arg; else programs+=("$(realpath "$arg")"); fi
done
((${#programs[@]} > 0)) || programs=("$(realpath build/release/src/melorix)")
bare=$(realpath "${BARE_WINDOW:-build/release/bench/bare_window}")
[[ -x "$bare" ]] || { echo "startup.sh: no peer at $bare (build the release preset)" >&2; exit 2; }
for p in "${programs[@]}"; do
  [[ -x "$p" ]] || { echo "startup.sh: no program at $p (build the release preset)" >&2; exit 2; }
done

work=$(mktemp -d)
xvfb_pid=""
cleanup() {
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# One virtual display for every window run, so that the server's start is not timed.
display=":$((100 + RANDOM % 800))"
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do
  [[ -e "/tmp/.X11-unix/X${display#:}" ]] && break
  sleep 0.1
done

export SDL_AUDIODRIVER=dummy DISPLAY="$display" MELORIX_DATA_DIR="$work/data"
unset SDL_VIDEODRIVER

# Resident KiB per mapping of a running program, as "KiB name" lines: files by path, the rest as
# [heap], [stack], [anon]...
resident() {
  local out=$1
  shift
  "$@" >/dev/null 2>&1 &
  local pid=$!
  sleep 2.5
  awk '/^[0-9a-f]+-[0-9a-f]+ / {n = ($6 == "") ? "[anon]" : $6} /^Rss:/ {r[n] += $2}
       END {for (k in r) print r[k], k}' "/proc/$pid/smaps" >"$out"
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

if $memory; then
  resident "$work/game" "${programs[0]}" --testbed --frames 600
  resident "$work/bare" "$bare" --frames 600
  resident "$work/textured" "$bare" --frames 600 --textured
  awk 'NR == FNR {b[$2] = $1; inbare[$2] = 1; next} {g[$2] = $1}
    END {
      for (k in g) d[k] = g[k] - b[k]
      for (k in inbare) if (!(k in g)) d[k] = -b[k]
      for (k in d) {
        if (k ~ /libLLVM|dri\/|libGL|libgallium|libglapi/) group = "GL driver"
        else if (k == "[heap]") group = "heap"
        else if (k ~ /^\[/) group = "other anonymous"
        else if (!(k in inbare)) group = "files only the game maps"
        else group = "files both map"
        sum[group] += d[k]; gs += g[k]; bs += b[k]
        printf "%8d %8d %8d  %s\n", d[k], g[k], b[k], k | "sort -rn | head -25"
      }
      close("sort -rn | head -25")
      printf "\n%-26s %8.1f MiB\n", "game, testbed window", gs / 1024
      printf "%-26s %8.1f MiB\n", "bare window", bs / 1024
      for (k in sum) printf "  %-24s %+8.1f MiB\n", k, sum[k] / 1024
    }' "$work/bare" "$work/game" | {
    echo "resident KiB after the first frame: game - bare, game, bare, mapping"
    cat
  }
  # The same window drawing textures: llvmpipe's shaders for the game's kinds of draw.
  awk '{s += $1} /libLLVM|dri\// {gl += $1}
    END {printf "bare window, --textured     %8.1f MiB, %.1f MiB of it the GL driver\n", s / 1024, gl / 1024}' \
    "$work/textured"
  awk '{s += $1} /libLLVM|dri\// {gl += $1}
    END {printf "bare window                 %8.1f MiB, %.1f MiB of it the GL driver\n", s / 1024, gl / 1024}' \
    "$work/bare"

  exit 0
fi

cases=(
  "help|--help"
  "headless 1 frame|--headless --frames 1"
  "testbed window, 1st frame|--testbed --frames 1"
  "Rock window, 1st frame|--scene 2 --frames 1"
)
windowed=("testbed window, 1st frame" "Rock window, 1st frame")

# One timed run: appends "ms KiB" to a file.
timed() {
  local out=$1
  shift
  local start end
  start=$EPOCHREALTIME
  /usr/bin/time -f '%M' -o "$work/peak" "$@" >/dev/null 2>&1 || true
  end=$EPOCHREALTIME
  echo "$(awk -v a="$start" -v b="$end" 'BEGIN {print (b - a) * 1000}') $(tail -1 "$work/peak")" \
    >>"$out"
}

declare -A medians frames
median() { sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

# Libraries started (their init run) by a run, those it loads as it goes (dlopen) included.
started() { LD_DEBUG=libs "$@" 2>&1 >/dev/null | grep -c 'calling init:' || true; }
for p in "${programs[@]}"; do
  echo "$p"
  echo "  shared libraries: $(ldd "$p" | wc -l) in ldd; started by --help $(started "$p" --help)," \
    "by a 1-frame headless run $(started "$p" --headless --frames 1)," \
    "by a 1-frame Rock window $(started "$p" --scene 2 --frames 1)"
done

printf '\n%-28s' "median of $runs"
for i in "${!programs[@]}"; do printf '%22s' "program $((i + 1)): ms, MiB"; done
echo
for c in "${cases[@]}"; do
  name=${c%%|*}
  read -r -a args <<<"${c#*|}"
  "${programs[0]}" "${args[@]}" >/dev/null 2>&1 || true  # warm the file cache
  for ((r = 0; r < runs; ++r)); do
    for i in "${!programs[@]}"; do
      timed "$work/run$i" "${programs[$i]}" "${args[@]}"
    done
  done
  printf '%-28s' "$name"
  for i in "${!programs[@]}"; do
    ms=$(awk '{print $1}' "$work/run$i" | median)
    mib=$(awk '{print $2 / 1024}' "$work/run$i" | median)
    printf '%22s' "$(printf '%.0f, %.1f' "$ms" "$mib")"
    medians["$name|$i"]="$ms $mib"
    rm -f "$work/run$i"
  done
  echo
done

"$bare" >/dev/null 2>&1 || true
for ((r = 0; r < runs; ++r)); do timed "$work/bare" "$bare"; done
bare_ms=$(awk '{print $1}' "$work/bare" | median)
bare_mib=$(awk '{print $2 / 1024}' "$work/bare" | median)
printf '%-28s%22s\n' "bare SDL2 window, 1 frame" "$(printf '%.0f, %.1f' "$bare_ms" "$bare_mib")"
echo
printf '%-28s' "× bare window"
for i in "${!programs[@]}"; do printf '%22s' "program $((i + 1)): time, peak"; done
echo
for name in "${windowed[@]}"; do
  printf '%-28s' "$name"
  for i in "${!programs[@]}"; do
    read -r ms mib <<<"${medians["$name|$i"]}"
    printf '%22s' "$(awk -v a="$ms" -v b="$mib" -v c="$bare_ms" -v d="$bare_mib" \
      'BEGIN {printf "%.2f, %.2f", a / c, b / d}')"
  done
  echo
done

# Major opcodes of the extensions whose requests show a frame; the server assigns them.
opcode() { xdpyinfo -display "$display" -queryExtensions | awk -v e="$1" '$1 == e {gsub(/[^0-9]/, "", $3); print $3}'; }
shm=$(opcode MIT-SHM)
present=$(opcode Present)

# One traced run: appends "ms-to-first-frame ms-of-quit" to a file (nothing when no frame is seen).
traced() {
  local out=$1
  shift
  strace -f --seccomp-bpf -q -ttt -xx -s 2 -e trace=execve,writev,sendmsg -e signal=none \
    -o "$work/trace" "$@" >/dev/null 2>&1 || true
  awk -v shm="$shm" -v present="$present" '
    function hex(s) { return (index("0123456789abcdef", substr(s, 1, 1)) - 1) * 16 + \
                             index("0123456789abcdef", substr(s, 2, 1)) - 1 }
    NR == 1 { pid = $1; start = $2 }
    frame == "" && $3 ~ /^(writev|sendmsg)\(/ {
      if (!match($0, /iov_base="\\x[0-9a-f][0-9a-f]\\x[0-9a-f][0-9a-f]/)) next
      b = substr($0, RSTART, RLENGTH); sub(/.*"/, "", b)
      major = hex(substr(b, 3, 2)); minor = hex(substr(b, 7, 2))
      if (major == 72 || (major == shm && minor == 3) || (major == present && minor == 1)) frame = $2
    }
    $1 == pid && /\+\+\+ exited/ { end = $2 }
    END { if (frame != "") printf "%.3f %.3f\n", (frame - start) * 1000, (end - frame) * 1000 }
  ' "$work/trace" >>"$out"
}

echo
printf '%-28s' "traced, median of $runs"
for i in "${!programs[@]}"; do printf '%22s' "program $((i + 1)): frame, quit"; done
echo
for ((r = 0; r < runs; ++r)); do traced "$work/tbare" "$bare"; done
bare_frame=$(awk '{print $1}' "$work/tbare" | median)
for name in "${windowed[@]}"; do
  for c in "${cases[@]}"; do [[ ${c%%|*} == "$name" ]] && read -r -a args <<<"${c#*|}"; done
  for ((r = 0; r < runs; ++r)); do
    for i in "${!programs[@]}"; do traced "$work/trace$i" "${programs[$i]}" "${args[@]}"; done
  done
  printf '%-28s' "$name"
  for i in "${!programs[@]}"; do
    frame=$(awk '{print $1}' "$work/trace$i" | median)
    quit=$(awk '{print $2}' "$work/trace$i" | median)
    frames["$name|$i"]=$frame
    printf '%22s' "$(printf '%.0f ms, %.0f ms' "$frame" "$quit")"
    rm -f "$work/trace$i"
  done
  echo
done
printf '%-28s%22s\n' "bare SDL2 window" \
  "$(printf '%.0f ms, %.0f ms' "$bare_frame" "$(awk '{print $2}' "$work/tbare" | median)")"
printf '%-28s' "first frame × bare window"
for i in "${!programs[@]}"; do printf '%22s' "program $((i + 1))"; done
echo
for name in "${windowed[@]}"; do
  printf '%-28s' "$name"
  for i in "${!programs[@]}"; do
    printf '%22s' "$(awk -v a="${frames["$name|$i"]}" -v b="$bare_frame" 'BEGIN {printf "%.2f", a / b}')"
  done
  echo
done
