#!/usr/bin/env bash
# Builds the release preset, runs every benchmark pinned to one core and the storm with an entity
# cap of 200,000 as a whole process, and prints the figures as ratios measured side by side in
# the same run. A frame of the storm's mix is set against the traces of the same beams alone
# (bench_beam_frame) and against one beam's trace (bench_beam_calls). The per-call benchmarks run as PROCESSES programs of 30 interleaved repetitions
# each (a process's figures can sit a third apart from the next one's on a shared machine), and
# the median over them is taken; the frame benchmark runs once, with medians of 5.
#   scripts/bench.sh [cpu]      cpu: the core to pin to (default 2)
#   STORM_RUNS=n                whole-process storm runs, median taken (default 5; 0 skips)
#   SWEEP_RUNS=n                whole-process sweeps of 800 runs of the built-in room on 1 and on 2
#                               cores (cpu and cpu+1), median taken (default 3; 0 skips)
#   PROCESSES=n                 processes of each per-call benchmark (default 5)
set -euo pipefail
cd "$(dirname "$0")/.."
cpu="${1:-2}"
runs="${STORM_RUNS:-5}"
sweep_runs="${SWEEP_RUNS:-3}"
processes="${PROCESSES:-5}"
scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j6 >/dev/null
bin=build/release/bin
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

for b in bench_fast_math bench_beam_calls; do
  for i in $(seq "$processes"); do
    echo "running $b on core $cpu, process $i of $processes ..." >&2
    taskset -c "$cpu" "$bin/$b" --benchmark_repetitions=30 --benchmark_min_time=0.05 \
      --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true \
      --benchmark_format=csv >"$out/bench_$b.$i.csv" 2>/dev/null
  done
done
# Twice, the storm's mix apart: a CSV report takes one set of counters.
for part in frames mix; do
  echo "running bench_beam_frame ($part) on core $cpu ..." >&2
  filter='^BM_BeamFrame(AfterChurn|DrawList)?/'
  [ "$part" = mix ] && filter='Mix/'
  taskset -c "$cpu" "$bin/bench_beam_frame" --benchmark_filter="$filter" --benchmark_repetitions=5 \
    --benchmark_report_aggregates_only=true --benchmark_format=csv >"$out/bench_bench_beam_frame_$part.csv" 2>/dev/null
done

# The storm of examples/ with its entity cap raised, from a copy beside its module file.
storm_time="" storm_rss=""
if [ "$runs" -gt 0 ]; then
  scene="$out/storm_big.json"
  sed 's/"entity_cap": *[0-9]*/"entity_cap": 200000/' examples/storm.json >"$scene"
  cp examples/storm.txt "$out/"
  for i in $(seq "$runs"); do
    echo "storm, cap 200000, run $i of $runs ..." >&2
    taskset -c "$cpu" /usr/bin/time -f '%e %M' -o "$out/storm_$i.time" \
      "$bin/laser-sandbox" "$scene" --no-png >/dev/null 2>&1
  done
  frames="$(sed -n 's/.*"frames": *\([0-9]*\).*/\1/p' "$scene")"
  read -r storm_time storm_rss < <(cat "$out"/storm_*.time | sort -n | awk -v n="$runs" \
    '{ t[NR] = $1; m[NR] = $2 } END { i = int((n + 1) / 2); print t[i], m[i] }')
  storm_frames="$frames"
fi

# A sweep's cost per run: 800 runs of the built-in room, the whole sweep as one process.
sweep1="" sweep2=""
sweep_count=800
if [ "$sweep_runs" -gt 0 ]; then
  for i in $(seq "$sweep_runs"); do
    for cores in 1 2; do
      echo "sweep of $sweep_count runs on $cores core(s), run $i of $sweep_runs ..." >&2
      list="$cpu"
      [ "$cores" = 2 ] && list="$cpu,$((cpu + 1))"
      (cd "$out" && taskset -c "$list" /usr/bin/time -f '%e' -o "$out/sweep${cores}_$i.time" \
        "$OLDPWD/$bin/laser-sandbox" --seeds "1..$sweep_count" --jobs "$cores" >/dev/null 2>&1)
    done
  done
  sweep1="$(cat "$out"/sweep1_*.time | sort -n | awk -v n="$sweep_runs" '{ t[NR] = $1 } END { print t[int((n + 1) / 2)] }')"
  sweep2="$(cat "$out"/sweep2_*.time | sort -n | awk -v n="$sweep_runs" '{ t[NR] = $1 } END { print t[int((n + 1) / 2)] }')"
fi

cat "$out"/bench_*.csv | awk -F, -v storm_time="$storm_time" -v storm_rss="$storm_rss" \
  -v storm_frames="${storm_frames:-0}" -v sweep1="$sweep1" -v sweep2="$sweep2" -v sweep_count="$sweep_count" '
  function ns(v, unit) { return unit == "us" ? v * 1e3 : unit == "ms" ? v * 1e6 : unit == "s" ? v * 1e9 : v }
  function median(list,    n, a, i, j, x) {
    n = split(list, a, " ")
    for (i = 2; i <= n; ++i) { x = a[i]; for (j = i - 1; j >= 1 && a[j] > x; --j) a[j + 1] = a[j]; a[j + 1] = x }
    return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
  }
  # Each process of a per-call benchmark gives one figure for each ratio or difference, from its
  # own medians side by side; the figure printed is the median over the processes.
  function figure(kind, a, b,    p, list) {
    list = ""
    for (p = 1; p <= files; ++p)
      if ((p, a) in t && (p, b) in t)
        list = list " " (kind == "ratio" ? t[p, a] / t[p, b] : t[p, a] - t[p, b])
    return median(list)
  }
  BEGIN { split("bytes_per_beam draw_bytes_per_beam beams reflected exploded split", names, " "); for (i in names) counter[names[i]] = 1 }
  # The median over the processes of the medians of one benchmark.
  function across(name,    p, list) {
    list = ""
    for (p = 1; p <= files; ++p) if ((p, name) in t) list = list " " t[p, name]
    return median(list)
  }
  $1 == "name" { ++files; delete col; for (i = 1; i <= NF; ++i) { gsub(/"/, "", $i); col[$i] = i }; next }
  $1 ~ /_median"$/ {
    name = $1; gsub(/"|_median/, "", name)
    t[files, name] = ns($col["real_time"], $col["time_unit"])
    last[name] = t[files, name]
    for (c in counter) if (c in col) counters[name, c] = $col[c]
  }
  END {
    printf "%-62s %s\n", "measure", "figure"
    printf "%-62s %.2fx\n", "FastRSqrt as the plug-in calls it, vs 1.0f / std::sqrt", figure("ratio", "BM_ExactRSqrt", "BM_FastRSqrt")
    printf "%-62s %.2fx\n", "FastNormalize as the plug-in calls it, vs exact normalise", figure("ratio", "BM_ExactNormalize", "BM_FastNormalize")
    if ("BM_RsqrtssNormalize" in last)
      printf "%-62s %.2fx\n", "FastNormalize, time against an rsqrtss normalise", figure("ratio", "BM_FastNormalize", "BM_RsqrtssNormalize")
    printf "%-62s %.2fx\n", "a beam update with no hit / its trace", figure("ratio", "BM_BeamUpdate", "BM_BeamTrace")
    printf "%-62s %+.1f ns\n", "render with 3 dots minus its 4 draw calls", figure("difference", "BM_BeamRender", "BM_RenderDrawCalls")
    f3 = last["BM_BeamFrame/1000"] / 1000; f6 = last["BM_BeamFrame/1000000"] / 1e6
    c3 = last["BM_BeamFrameAfterChurn/1000"] / 1000; c6 = last["BM_BeamFrameAfterChurn/1000000"] / 1e6
    printf "%-62s %.2f (%.0f / %.0f ns)\n", "frame cost per beam, 1e6 / 1e3 live beams", f6 / f3, f6, f3
    printf "%-62s %.2f (%.0f / %.0f ns)\n", "the same after churn (1e6 churned / 1e3 fresh)", c6 / f3, c6, f3
    printf "%-62s %.2f\n", "churned / fresh at 1e6", c6 / f6
    m = "BM_BeamFrameMix/1000000"; mt = "BM_BeamTraceMix/1000000"
    if (m in last && mt in last) {
      m6 = last[m] / counters[m, "beams"]; mt6 = last[mt] / counters[mt, "beams"]
      printf "%-62s %.2f (%.0f / %.0f ns)\n", "frame per beam at 1e6, storm mix / its traces alone", m6 / mt6, m6, mt6
      if ("BM_BeamTrace" in last) {
        tr = across("BM_BeamTrace")
        printf "%-62s %.2f (%.0f / %.0f ns)\n", "frame per beam at 1e6, storm mix / one trace (bench_beam_calls)", m6 / tr, m6, tr
      }
      printf "%-62s %.3f / %.3f / %.3f\n", "the mix per beam and frame: reflected / exploded / split off", counters[m, "reflected"], counters[m, "exploded"], counters[m, "split"]
    }
    b = "BM_BeamFrame/1000000"
    printf "%-62s %.0f B (%.0f B of draw records)\n", "bytes per live beam at 1e6, no draw list read", counters[b, "bytes_per_beam"], counters[b, "draw_bytes_per_beam"]
    b = "BM_BeamFrameDrawList/1000000"
    if ((b, "bytes_per_beam") in counters) {
      printf "%-62s %.0f B (%.0f B of draw records)\n", "bytes per live beam at 1e6, draw list kept", counters[b, "bytes_per_beam"], counters[b, "draw_bytes_per_beam"]
      printf "%-62s %.0f ns\n", "frame per beam at 1e6, draw list kept", last[b] / 1e6
    }
    if (storm_time != "")
      printf "%-62s %.1f s, %.0f MB, %.1f ms a frame\n", "storm, entity cap 200,000, whole process", storm_time, storm_rss / 1024, storm_time * 1000 / storm_frames
    if (sweep1 != "") {
      printf "%-62s %.2f ms (%d runs in %.2f s)\n", "sweep of the built-in room, wall per run on 1 core", sweep1 * 1000 / sweep_count, sweep_count, sweep1
      printf "%-62s %.1f s (%d runs in %.2f s)\n", "10,000 runs of the built-in room on 2 cores", sweep2 * 10000 / sweep_count, sweep_count, sweep2
    }
  }'
