#!/usr/bin/env bash
# Builds the libFuzzer targets (preset fuzz, clang) and runs each for a short
# while from its seed corpus in tests/fuzz/corpus/NAME/. A failed property or a
# sanitizer report stops the run; the input that did it is kept in
# build/fuzz/findings/. New inputs found on the way go to a temporary folder,
# so the corpus in the repository stays as it is.
#   tools/fuzz.sh [NAME...]     VORLIX_FUZZ_SECONDS (default 15) per target,
#   as many targets at once as there are cores
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${VORLIX_FUZZ_SECONDS:-15}
targets=("$@")
((${#targets[@]})) || targets=(options console parse_integer key_script session web_keys block_sweep)

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
findings=build/fuzz/findings
mkdir -p "$findings"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One target per core at a time: each fuzzer is a single process.
run_target() {
  local name=$1 max_len=1024
  # Console lines longer than the read buffer (1024) must be reachable.
  case $name in
    console | session) max_len=4096 ;;
  esac
  mkdir -p "$work/$name"
  if ! build/fuzz/tests/fuzz/fuzz_"$name" -max_total_time="$seconds" -max_len="$max_len" -timeout=10 \
      -print_final_stats=1 -artifact_prefix="$findings/$name-" "$work/$name" "tests/fuzz/corpus/$name" \
      >"$work/$name.log" 2>&1; then
    tail -n 40 "$work/$name.log"
    echo "fuzz: $name failed; the input is in $findings/ (run build/fuzz/tests/fuzz/fuzz_$name FILE to repeat it)" >&2
    return 1
  fi
  echo "fuzz: $name for ${seconds}s: $(grep -E '^Done' "$work/$name.log" || echo done)"
}

slots=$(nproc)
pids=()
failed=0
for name in "${targets[@]}"; do
  while (($(jobs -rp | wc -l) >= slots)); do wait -n || failed=1; done
  run_target "$name" &
  pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
exit "$failed"
