#!/bin/sh
# The two lock ratios, each taken within one run of the bench binary, over several runs:
#   logger      DebugLog ÷ spdlog's logger on a null sink, 4 threads (time per call; goal <= 2)
#   dispatcher  Dispatcher post throughput ÷ a mutex-and-vector queue, 8 threads (goal >= 1)
# Prints each run's ratios, then the median and range of each.
#
#   bench/lock_ratios.sh [BINARY] [RUNS]     (default: build/release/bench/melorix_bench, 7)
#
# The machine may be busy; that is the point of taking several runs. Alternate binaries when
# comparing two.
set -eu
bin=${1:-build/release/bench/melorix_bench}
runs=${2:-7}
out=$(mktemp)
json=$(mktemp)
trap 'rm -f "$out" "$json"' EXIT
filter='BM_(KelvoDebugLog|SpdlogDebugLog|DispatcherPost|PlainQueuePost)/'
i=0
while [ "$i" -lt "$runs" ]; do
    "$bin" --benchmark_filter="$filter" --benchmark_out="$json" --benchmark_out_format=json \
        >/dev/null 2>&1
    jq -r '[.benchmarks[] | {(.name): .real_time}] | add |
            [ .["BM_KelvoDebugLog/real_time/threads:4"] / .["BM_SpdlogDebugLog/real_time/threads:4"],
              .["BM_PlainQueuePost/real_time/threads:8"] / .["BM_DispatcherPost/real_time/threads:8"] ]
            | map(. * 100 | round / 100) | @tsv' "$json" >>"$out"
    i=$((i + 1))
done
echo "run	logger	dispatcher"
awk '{ print NR "\t" $1 "\t" $2 }' "$out"
for column in 1 2; do
    name=$([ "$column" = 1 ] && echo logger || echo dispatcher)
    cut -f"$column" "$out" | sort -g | awk -v name="$name" '
        { v[NR] = $1 }
        END { m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
              printf "%s: median %.2f, range %.2f-%.2f over %d runs\n", name, m, v[1], v[NR], NR }'
done
