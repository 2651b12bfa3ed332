#!/usr/bin/env bash
# Builds the optimised program and its benchmarks, then measures every
# performance figure and prints each as a ratio or a median of several runs,
# with its goal. Whole runs are timed as processes from launch to exit; the
# peer they are compared with is Golly's bgolly (Debian's golly, installed
# here when missing) computing the same generations from the program's own
# start pattern with the program's own rule as a rule table, its result
# checked against the program's. The window figures run on a private Xvfb;
# the web page's figures come last, from headless chromium. Not part of the
# tests: timings depend on the machine and its load.
# REPS=N sets the repetitions (default 5).
set -euo pipefail
cd "$(dirname "$0")/.."

reps=${REPS:-5}
cmake --preset release >/dev/null
cmake --build --preset release >/dev/null
vorlix=$PWD/build/release/vorlix
probe=$PWD/build/release/bench/vorlix_window_probe
peer_input=$PWD/build/release/bench/vorlix_peer_input

# The median of the numbers on standard input.
median() { sort -g | awk '{v[NR] = $1} END {if (NR == 0) print "nan"; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
# The value of KEY= on the probe's line for STEP.
field() { awk -v step="$1" -v key="$2" '$1 == step { for (i = 2; i <= NF; ++i) if (index($i, key "=") == 1) print substr($i, length(key) + 2) }'; }
calc() { awk "BEGIN { printf \"$1\n\", $2 }"; }
verdict() { awk "BEGIN { print ($1) ? \"met\" : \"MISSED\" }"; }

# Runs the probe REPS (or $count) times; each run's output goes to DIR/NAME.N.
probe_runs() {
  local name=$1
  shift
  for ((i = 1; i <= ${count:-$reps}; ++i)); do "$probe" "$@" >"$work/$name.$i"; done
}
# The median of KEY on STEP's line over the runs of NAME, and its lowest to highest.
median_of() { for f in "$work/$1".*; do field "$2" "$3" <"$f"; done | median; }
range_of() { for f in "$work/$1".*; do field "$2" "$3" <"$f"; done | sort -g | awk '{v[NR] = $1 * 100} END {printf "%.1f-%.1f%%", v[1], v[NR]}'; }

work=$(mktemp -d)
xvfb_pid=""
cleanup() {
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

echo "== 1. The sweep against a plain loop of the rule, and the status lines (Google Benchmark, medians of 5)"
# Repetitions interleaved at random, so that a change of the machine's load
# during the run falls on every figure of a ratio alike.
build/release/bench/sweep_bench --benchmark_enable_random_interleaving=true 2>/dev/null |
  grep -E "median|plain loop of|sweep with|runs the|status lines"

echo
echo "== 2. Whole headless runs against the peer simulator (processes, paired runs, medians of $reps)"
if ! command -v bgolly >/dev/null; then
  echo "installing Debian's golly for its bgolly"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends golly >/dev/null
fi
bgolly=$(command -v bgolly)
for size_goal in "200 40" "100 15"; do
  read -r size goal <<<"$size_goal"
  states=8 cycles=2000
  "$peer_input" write "$states" "$size" "$work"
  (cd "$work" && "$bgolly" -a RuleLoader -s "$work/" -m $((cycles - 1)) -q -q -o "peer-$size.rle" "start-$size.rle" >/dev/null 2>&1)
  if "$peer_input" check "$states" "$cycles" "$size" "$work/peer-$size.rle"; then same="the same grid"; else same="NOT the same grid"; fi
  for ((i = 1; i <= reps; ++i)); do
    "$probe" exit -- "$bgolly" -a RuleLoader -s "$work/" -m $((cycles - 1)) -q -q -o "$work/peer-$size.rle" \
      "$work/start-$size.rle" >"$work/peer$size.$i" 2>/dev/null
    "$probe" exit -- "$vorlix" --video=headless --speed=max --screenshot="$work/run.png" "$states" "$cycles" "$size" \
      >"$work/run$size.$i"
  done
  peer=$(median_of "peer$size" exit wall)
  run=$(median_of "run$size" exit wall)
  echo "vorlix --video=headless --screenshot=FILE $states $cycles $size: $(calc %.1f "$run * 1000") ms;" \
    "bgolly, $((cycles - 1)) generations: $(calc %.0f "$peer * 1000") ms ($same at the end)"
  echo "   $(calc %.1fx "$peer / $run") faster (goal ${goal}x: $(verdict "$peer / $run >= $goal")$([ "$size" = 200 ] && echo ", moonshot 80x: $(verdict "$peer / $run >= 80")"))"
done

# Start-up: a run with no sweep (one cycle, a grid of one cell) against a
# program that does nothing, both launched and reaped the same way.
count=$((reps * 4)) probe_runs empty exit -- /bin/true
count=$((reps * 4)) probe_runs startup exit -- "$vorlix" --video=headless 8 1 1
empty=$(median_of empty exit wall)
startup=$(median_of startup exit wall)
echo "start-up: vorlix --video=headless 8 1 1 from launch to exit $(calc %.2f "$startup * 1000") ms," \
  "/bin/true $(calc %.2f "$empty * 1000") ms: $(calc %.2f "($startup - $empty) * 1000") ms more" \
  "(goal 2 ms: $(verdict "$startup - $empty <= 0.002"))"

echo
echo "== 3. The window (Xvfb, medians of $reps)"
Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp -noreset 5>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n 1 "$work/display")"
args=(8 2000 200)

probe_runs headless exit -- "$vorlix" --video=headless --speed=max "${args[@]}"
probe_runs window frame finish key=space exit -- "$vorlix" --speed=max "${args[@]}"
headless=$(median_of headless exit wall)
window=$(for f in "$work"/window.*; do
  awk '$1 == "frame" {split($2, a, "="); t0 = a[2]} $1 == "finish" {split($2, a, "="); print a[2] - t0}' "$f"
done | median)
first=$(median_of window frame wall)
echo "vorlix --speed=max ${args[*]}: headless, launch to exit $(calc %.1f "$headless * 1000") ms;" \
  "in the window, first frame to the finishing line on screen $(calc %.1f "$window * 1000") ms"
echo "   window / headless: $(calc %.2fx "$window / $headless") (goal 1.3x: $(verdict "$window / $headless <= 1.3"))"

# 300 sweeps at the default 60 per second: 5 s from the first frame to the finishing line.
probe_runs paced frame cpu=4 finish key=space exit -- "$vorlix" 8 301 200
pace=$(for f in "$work"/paced.*; do
  awk '$1 == "frame" {split($2, a, "="); t0 = a[2]} $1 == "finish" {split($2, a, "="); print 300 / (a[2] - t0)}' "$f"
done | median)
paced_cpu=$(median_of paced cpu=4 share)
probe_runs frozen frame key=F5 sleep=0.5 cpu=4 term -- "$vorlix" "${args[@]}"
probe_runs dialogue frame sleep=0.5 cpu=4 term -- "$vorlix"
probe_runs cycling finish sleep=0.5 cpu=4 key=space exit -- "$vorlix" 8 2 200
frozen_cpu=$(median_of frozen cpu=4 share)
dialogue_cpu=$(median_of dialogue cpu=4 share)
cycling_cpu=$(median_of cycling cpu=4 share)
echo "processor time / wall time of the window process (4 s each, all its threads):"
echo "   paced run at 60 cycles/s: $(calc %.2f "$pace") cycles/s, $(calc %.2f%% "$paced_cpu * 100") of a core" \
  "(goal 60 +-2%, <= 5%: $(verdict "$pace >= 58.8 && $pace <= 61.2 && $paced_cpu <= 0.05"))"
echo "   frozen: $(calc %.2f%% "$frozen_cpu * 100") (goal <= 0.5%: $(verdict "$frozen_cpu <= 0.005"))"
echo "   dialogue waiting for input: $(calc %.2f%% "$dialogue_cpu * 100") (goal <= 1%: $(verdict "$dialogue_cpu <= 0.01"))"
echo "   colour cycling: $(calc %.2f%% "$cycling_cpu * 100") (goal <= 2%: $(verdict "$cycling_cpu <= 0.02"))"
echo "launch to the first frame on screen (title row shown): $(calc %.0f "$first * 1000") ms" \
  "(goal < 150 ms: $(verdict "$first < 0.150"))"

probe_runs headless_short exit -- "$vorlix" --video=headless --speed=max 8 200 200
probe_runs window_short frame finish key=space exit -- "$vorlix" --speed=max 8 200 200
echo "peak resident memory (VmHWM), 200 and 2000 cycles:"
echo "   headless: $(median_of headless_short exit maxrss_kb) KB, $(median_of headless exit maxrss_kb) KB"
echo "   window:   $(median_of window_short exit maxrss_kb) KB, $(median_of window exit maxrss_kb) KB"

echo
echo "== 4. Sharing a run (medians of $reps)"
# The GIF's cost: the same headless run with and without --gif;
# its frame pixels are the pictures handed to the encoder (one per tick of the
# sweeps, 1999/60 s at 25 frames a second, and one per colour pass, 16), each
# of the whole 640 x 480 screen.
probe_runs headless_gif exit -- "$vorlix" --video=headless --speed=max --gif="$work/run.gif" "${args[@]}"
gif_wall=$(median_of headless_gif exit wall)
pictures=$(awk 'BEGIN { n = 0; while (n / 25 < 1999 / 60) ++n; print n + 16 }')
gif_rate=$(calc %.0f "$pictures * 640 * 480 / ($gif_wall - $headless) / 1e6")
"$vorlix" --video=headless --gif="$work/small.gif" 8 100 100
small_kb=$(( $(stat -c %s "$work/small.gif") / 1024 ))
# --record on the paced window run of item 3: its processor share with and without.
probe_runs paced_record frame cpu=4 finish key=space exit -- "$vorlix" --record="$work/run.session" 8 301 200
record_cpu=$(median_of paced_record cpu=4 share)
echo "   GIF: $pictures frames of 640 x 480 in $(calc %.3f "$gif_wall - $headless") s more than the run alone:" \
  "$gif_rate million frame pixels encoded per second (goal >= 50: $(verdict "$gif_rate >= 50"))"
echo "   vorlix --gif=... 8 100 100: $small_kb KB (goal < 1 MB: $(verdict "$small_kb < 1024"))"
echo "   paced window run with --record: $(calc %.1f%% "$record_cpu * 100") of a core (runs $(range_of paced_record cpu=4 share))," \
  "without: $(calc %.1f%% "$paced_cpu * 100") (runs $(range_of paced cpu=4 share)) (goal: within the noise between runs)"

echo
echo "== 5. The web page in headless chromium (medians of $reps)"
# The page's own build (the web preset) and the browser tests' driver (tools/setup.sh).
cmake --preset web >/dev/null
cmake --build --preset web --target vorlix_site vorlix_explore_site >/dev/null
node bench/web_figures.mjs --site build/web/site --native "$vorlix" --reps "$reps"

echo
echo "== 6. Explore mode's board: its kernels on one core and every core, against the plain loop (medians of $reps)"
build/release/bench/explore_bench "$reps"

echo
echo "== 7. What --report and --stats cost on a 16 2000 200 run (medians of 15 interleaved runs)"
build/release/bench/settle_bench
