#!/usr/bin/env bash
# Builds the fuzz presets and runs each fuzz target for a bounded time, all
# at once, each from its seed corpus copied to a scratch folder (the tree is
# not written) with its dictionary: P26's also as 32-bit programs
# (fuzz-x86), whose counting has blocks of 32 bytes, in batches. Fails when
# a target finds a fault or a hang; the input that shows it is kept in
# build/fuzz/artifacts.
# Usage: bash testing/fuzz.sh [SECONDS]   (60 by default)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}

cmake --workflow --preset fuzz >/dev/null
cmake --workflow --preset fuzz-x86 >/dev/null

# Each target: its build and its program there, its sources' stem (the
# seeds are in STEM_seeds, the dictionary is STEM.dict), and the longest
# input tried.
targets=(
  "fuzz sign_counter/p26_dialogue_fuzz sign_counter/fuzz/dialogue_fuzz 8192"
  "fuzz sign_counter/p26_counting_fuzz sign_counter/fuzz/counting_fuzz 20000"
  "fuzz calendar/k17_dialogue_fuzz calendar/fuzz/dialogue_fuzz 512"
  "fuzz-x86 sign_counter/p26_dialogue_fuzz sign_counter/fuzz/dialogue_fuzz 8192"
  "fuzz-x86 sign_counter/p26_counting_fuzz sign_counter/fuzz/counting_fuzz 20000"
)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
artifacts=build/fuzz/artifacts
mkdir -p "$artifacts"

for target in "${targets[@]}"; do
  read -r build program stem max_len <<<"$target"
  name=$build-$(basename "$program")
  mkdir "$scratch/$name"
  cp "$stem"_seeds/* "$scratch/$name/"
  (
    status=0
    "build/$build/$program" -max_total_time="$seconds" -timeout=10 \
      -max_len="$max_len" -dict="$stem.dict" -print_final_stats=1 \
      -artifact_prefix="$artifacts/$name-" "$scratch/$name" \
      >"$scratch/$name.log" 2>&1 || status=$?
    echo "$status" >"$scratch/$name.status"
  ) &
done
wait

failed=0
for target in "${targets[@]}"; do
  read -r build program _ _ <<<"$target"
  name=$build-$(basename "$program")
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$scratch/$name.log")
  if [ "$(cat "$scratch/$name.status")" -eq 0 ]; then
    echo "ok: $name, ${runs:-?} runs in $seconds s ($((${runs:-0} / seconds)) a second)"
  else
    tail -n 40 "$scratch/$name.log"
    echo "FAILED: $name; the input that shows it is in $artifacts/"
    failed=1
  fi
done
exit "$failed"
