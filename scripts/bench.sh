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
#   BASE=rev                    the build the per-call benchmarks and the storm's outputs are set
#                               against, built from its own source in a scratch tree with
#                               today's per-call benchmark (default b5b0fb0; empty skips it)
# Last, each goal of the table below is printed beside its figure, met or not met; the script
# fails when a benchmark reports an error (a frame benchmark whose beams died while timed).
set -euo pipefail
cd "$(dirname "$0")/.."
cpu="${1:-2}"
runs="${STORM_RUNS:-5}"
sweep_runs="${SWEEP_RUNS:-3}"
processes="${PROCESSES:-5}"
base="${BASE-b5b0fb0}"

# The goals: a figure's key (as the figures below name it), how it is held and the bound.
goals='
update_vs_base       <= 1.05  a beam update, against the base build
trace_vs_base        <= 1.05  a beam trace, against the base build
render_vs_base       <= 1.05  a beam render with 3 dots, against the base build
draw_calls_vs_base   <= 1.05  the 4 draw calls of a render, against the base build
draw_list_bytes      <= 250   bytes per live beam at 1e6, draw list kept (B)
mix_vs_bound         <= 2.1   storm mix frame per beam / (its trace + one draw call)
frame_flat           <= 1.2   frame per beam, 1e6 / 1e3 live beams
html_vs_base         <= 0.8   the storm with --html, against the base build
png_vs_base          <= 0.6   the storm with --png, against the base build
'
scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j6 >/dev/null
bin=build/release/bin
out="$(mktemp -d)"
base_tree=""
cleanup() {
  [ -n "$base_tree" ] && git worktree remove --force "$base_tree" >/dev/null 2>&1
  rm -rf "$out"
}
trap cleanup EXIT

# The base build, from its own source, timed by today's per-call benchmark: both builds then
# take the same table of beams (the base's own benchmark held one beam, which predicts its
# branches better than a room of beams does).
base_bin=""
if [ -n "$base" ]; then
  base_tree="$out/base"
  echo "building the base, $base, with today's per-call benchmark ..." >&2
  git worktree add --detach "$base_tree" "$base" >/dev/null 2>&1
  cp bench/beam_calls_bench.cpp bench/bench_world.h bench/bench_world.cpp "$base_tree/bench/"
  (cd "$base_tree" && cmake --preset release >/dev/null &&
    cmake --build --preset release -j6 --target bench_beam_calls laser-sandbox >/dev/null)
  base_bin="$base_tree/build/release/bin"
fi

# One process of a per-call benchmark: program, its CSV.
per_call() {
  taskset -c "$cpu" "$1" --benchmark_repetitions=30 --benchmark_min_time=0.05 \
    --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true \
    --benchmark_format=csv >"$2" 2>/dev/null
}
for b in bench_fast_math bench_beam_calls; do
  for i in $(seq "$processes"); do
    echo "running $b on core $cpu, process $i of $processes ..." >&2
    per_call "$bin/$b" "$out/bench_$b.$i.csv"
    if [ -n "$base_bin" ] && [ -x "$base_bin/$b" ]; then
      per_call "$base_bin/$b" "$out/bench_base_$b.$i.csv"
    fi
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
  # One storm run: build (ours, base), output (none, png, html), run number.
  storm() {
    local program="$bin/laser-sandbox"
    [ "$1" = base ] && program="$base_bin/laser-sandbox"
    local output=(--no-png)
    [ "$2" = png ] && output=(--png "$out/storm.png")
    [ "$2" = html ] && output=(--no-png --html "$out/storm.html")
    taskset -c "$cpu" /usr/bin/time -f '%e %M' -o "$out/storm_$1_$2_$3.time" \
      "$program" "$scene" "${output[@]}" >/dev/null 2>&1
  }
  for i in $(seq "$runs"); do
    for output in none png html; do
      echo "storm, cap 200000, $output, run $i of $runs ..." >&2
      storm ours "$output" "$i"
      [ -n "$base_bin" ] && storm base "$output" "$i"
    done
  done
  frames="$(sed -n 's/.*"frames": *\([0-9]*\).*/\1/p' "$scene")"
  # The median time (and its run's peak memory) of one build and output.
  storm_median() {
    cat "$out"/storm_"$1"_"$2"_*.time | sort -n | awk -v n="$runs" \
      '{ t[NR] = $1; m[NR] = $2 } END { i = int((n + 1) / 2); print t[i], m[i] }'
  }
  read -r storm_time storm_rss < <(storm_median ours none)
  read -r png_time _ < <(storm_median ours png)
  read -r html_time _ < <(storm_median ours html)
  if [ -n "$base_bin" ]; then
    read -r base_png_time _ < <(storm_median base png)
    read -r base_html_time _ < <(storm_median base html)
  fi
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

awk -F, -v storm_time="$storm_time" -v storm_rss="$storm_rss" -v png_time="${png_time:-}" \
  -v html_time="${html_time:-}" -v base_png_time="${base_png_time:-}" -v base_html_time="${base_html_time:-}" \
  -v figures="$out/figures" \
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
  # A file of process n of a per-call benchmark is named bench_[base_]PROGRAM.n.csv: a process of
  # ours and the base'"'"'s of the same number ran one after the other, and are set side by side.
  $1 == "name" {
    f = FILENAME; sub(/.*\//, "", f)
    prefix = f ~ /^bench_base_/ ? "base:" : ""
    proc = 1
    if (match(f, /\.[0-9]+\.csv$/)) proc = substr(f, RSTART + 1, RLENGTH - 5) + 0
    if (proc > files) files = proc
    delete col; for (i = 1; i <= NF; ++i) { gsub(/"/, "", $i); col[$i] = i }; next
  }
  ("error_occurred" in col) && $col["error_occurred"] ~ /true/ {
    print "benchmark failed: " $1 " " $col["error_message"] > "/dev/stderr"; failed = 1
  }
  $1 ~ /_median"$/ {
    name = $1; gsub(/"|_median/, "", name); name = prefix name
    t[proc, name] = ns($col["real_time"], $col["time_unit"])
    last[name] = t[proc, name]
    for (c in counter) if (c in col) counters[name, c] = $col[c]
  }
  function keep(key, value) { printf "%s %.6g\n", key, value > figures }
  END {
    if ("base:BM_BeamUpdate" in last) {
      keep("update_vs_base", figure("ratio", "BM_BeamUpdate", "base:BM_BeamUpdate"))
      keep("trace_vs_base", figure("ratio", "BM_BeamTrace", "base:BM_BeamTrace"))
      keep("render_vs_base", figure("ratio", "BM_BeamRender", "base:BM_BeamRender"))
      keep("draw_calls_vs_base", figure("ratio", "BM_RenderDrawCalls", "base:BM_RenderDrawCalls"))
    }
    if (png_time != "" && base_png_time != "") keep("png_vs_base", png_time / base_png_time)
    if (html_time != "" && base_html_time != "") keep("html_vs_base", html_time / base_html_time)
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
    if (f3 > 0) keep("frame_flat", f6 / f3)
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
      if ("BM_RenderDrawCalls" in last) {
        # A beam of the storm without a picture makes about as much drawing as one draw call.
        dc = across("BM_RenderDrawCalls") / 4
        printf "%-62s %.2f (%.0f / %.0f ns)\n", "frame per beam at 1e6, storm mix / (its trace + one draw call)", m6 / (mt6 + dc), m6, mt6 + dc
        keep("mix_vs_bound", m6 / (mt6 + dc))
      }
      printf "%-62s %.3f / %.3f / %.3f\n", "the mix per beam and frame: reflected / exploded / split off", counters[m, "reflected"], counters[m, "exploded"], counters[m, "split"]
    }
    b = "BM_BeamFrame/1000000"
    printf "%-62s %.0f B (%.0f B of draw records)\n", "bytes per live beam at 1e6, no draw list read", counters[b, "bytes_per_beam"], counters[b, "draw_bytes_per_beam"]
    b = "BM_BeamFrameDrawList/1000000"
    if ((b, "bytes_per_beam") in counters) {
      printf "%-62s %.0f B (%.0f B of draw records)\n", "bytes per live beam at 1e6, draw list kept", counters[b, "bytes_per_beam"], counters[b, "draw_bytes_per_beam"]
      printf "%-62s %.0f ns\n", "frame per beam at 1e6, draw list kept", last[b] / 1e6
      keep("draw_list_bytes", counters[b, "bytes_per_beam"])
    }
    if (storm_time != "")
      printf "%-62s %.1f s, %.0f MB, %.1f ms a frame\n", "storm, entity cap 200,000, whole process", storm_time, storm_rss / 1024, storm_time * 1000 / storm_frames
    if (png_time != "")
      printf "%-62s %.2f s --png, %.2f s --html\n", "the same with its outputs", png_time, html_time
    if (base_png_time != "")
      printf "%-62s %.2f s --png, %.2f s --html\n", "the base build'"'"'s storm with its outputs", base_png_time, base_html_time
    if (sweep1 != "") {
      printf "%-62s %.2f ms (%d runs in %.2f s)\n", "sweep of the built-in room, wall per run on 1 core", sweep1 * 1000 / sweep_count, sweep_count, sweep1
      printf "%-62s %.1f s (%d runs in %.2f s)\n", "10,000 runs of the built-in room on 2 cores", sweep2 * 10000 / sweep_count, sweep_count, sweep2
    }
    close(figures)
    exit failed
  }' "$out"/bench_*.csv

# Each goal beside its figure.
touch "$out/figures"
echo
printf '%-62s %-9s %-9s %s\n' "goal" "figure" "bound" "verdict"
while read -r key op bound what; do
  [ -z "$key" ] && continue
  value="$(awk -v k="$key" '$1 == k { print $2 }' "$out/figures")"
  if [ -z "$value" ]; then
    printf '%-62s %-9s %-9s %s\n' "$what" "-" "$op $bound" "not measured"
    continue
  fi
  verdict="$(awk -v v="$value" -v b="$bound" -v op="$op" 'BEGIN { ok = op == "<=" ? v <= b : v >= b; print ok ? "met" : "not met" }')"
  printf '%-62s %-9.3g %-9s %s\n' "$what" "$value" "$op $bound" "$verdict"
done <<<"$goals"
