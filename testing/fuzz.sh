#!/usr/bin/env bash
# Builds the fuzz presets and runs each fuzz target for a bounded time, all
# at once, each from its seed corpus copied to a scratch folder (the tree is
# not written) with its dictionary: P26's also as 32-bit programs
# (fuzz-x86), whose counting has blocks of 32 bytes, in batches, and in the
# emulated build of the counting, which runs the paths that this processor
# lacks (an empty run where it has them all). Fails when
# a target finds a fault or a hang; the input that shows it is kept in
# build/fuzz/artifacts. It says what it does as it goes: the build, then
# how many targets it runs and for how long, then each target's runs.
#
# It needs CMake and Ninja, clang with libFuzzer and the sanitizers'
# runtimes, and the 32-bit libraries for fuzz-x86:
#   apt-get install build-essential cmake ninja-build clang libclang-rt-14-dev g++-multilib libsimde-dev
#
# Usage: bash testing/fuzz.sh [SECONDS]   (60 by default)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
packages="build-essential cmake ninja-build clang libclang-rt-14-dev g++-multilib libsimde-dev"

# progress TEXT: what the run does now, after the minutes and seconds since
# it began.
progress() {
  printf '[%d:%02d] %s\n' $((SECONDS / 60)) $((SECONDS % 60)) "$*"
}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for preset in fuzz fuzz-x86; do
  progress "building the $preset preset"
  cmake --workflow --preset "$preset" >"$scratch/$preset.build.log" 2>&1 || {
    tail -n 40 "$scratch/$preset.build.log"
    echo "FAILED: building the $preset preset; it needs: apt-get install $packages"
    exit 1
  }
done

# Each target: its build and its program there, its sources' stem (the
# seeds are in STEM_seeds, the dictionary is STEM.dict), and the longest
# input tried.
targets=(
  "fuzz sign_counter/p26_dialogue_fuzz sign_counter/fuzz/dialogue_fuzz 8192"
  "fuzz sign_counter/p26_counting_fuzz sign_counter/fuzz/counting_fuzz 20000"
  "fuzz sign_counter/p26_dialogue_fuzz_emulated sign_counter/fuzz/dialogue_fuzz 8192"
  "fuzz sign_counter/p26_counting_fuzz_emulated sign_counter/fuzz/counting_fuzz 20000"
  "fuzz calendar/k17_dialogue_fuzz calendar/fuzz/dialogue_fuzz 512"
  "fuzz-x86 sign_counter/p26_dialogue_fuzz sign_counter/fuzz/dialogue_fuzz 8192"
  "fuzz-x86 sign_counter/p26_counting_fuzz sign_counter/fuzz/counting_fuzz 20000"
)
artifacts=build/fuzz/artifacts
mkdir -p "$artifacts"
progress "running ${#targets[@]} fuzz targets at once, for $seconds s each"

for target in "${targets[@]}"; do
  read -r build program stem max_len <<<"$target"
  name=$build-$(basename "$program")
  mkdir "$scratch/$name"
  cp "$stem"_seeds/* "$scratch/$name/"
  echo "  $name: from $(find "$scratch/$name" -type f | wc -l) seeds, inputs of up to $max_len bytes"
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
progress "done; each target's runs:"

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
