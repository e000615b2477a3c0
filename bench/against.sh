#!/usr/bin/env bash
# Times the builds of P26 given against older builds of the same presets,
# path by path and line length by line length, all in one interleaved run:
# a regression then shows before it lands. Each figure is the new build's
# time over the old one's, from a file, each the best of ROUNDS rounds in
# which every command runs once in turn. The 64-bit and 32-bit Linux builds
# run here; P26.exe runs under Wine (WINEPREFIX as run.sh sets it), whose
# start-up is in both of its times. (The 64-bit ARM build, whose times under
# qemu say nothing of an ARM processor's, is compared by its instructions,
# in bench/arm64_instructions.sh.)
#
# The old build of each is OLD_ROOT's folder of the same name: given
# build/linux-x86 and OLD_ROOT ../old/build, ../old/build/linux-x86, as a
# checkout of an older commit builds it. A path that one of the two lacks,
# or that this processor cannot run, is left out with a note.
#
# The targets beside the figures are those of the 32-bit code's rewrite
# against bd5291d, for its vector paths; against another build they are
# for the reader alone.
#
# Usage: bench/against.sh OLD_ROOT ROUNDS INPUT_DIR BUILD_DIR...
#   OLD_ROOT   the folder of the old builds, each named as the new one
#   ROUNDS     how many times each command runs
#   INPUT_DIR  the inputs, short.txt, medium.txt and long.txt
#   BUILD_DIR  builds of the release, linux-x86 or windows-x86 presets
set -euo pipefail
# shellcheck source=bench/timing.sh
source "$(dirname "$0")/timing.sh"
export LC_ALL=C
unset P26_SIMD

old_root=$1 rounds=$2 inputs=$3
builds=("${@:4}")
kinds=(short medium long)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# For P26.exe's runs, one Wine server, and Wine's own processes started
# once, by a run whose input and output go nowhere: a process that Wine
# starts keeps the descriptors of the run that started it, and without them
# running, the first P26.exe run after the Linux builds' runs would pay for
# their start at every round. A server that bench/run.sh has started for the
# same prefix is used, and left to it.
for build in "${builds[@]}"; do
  if [ -f "$build/sign_counter/P26.exe" ]; then
    if wineserver -p 2>/dev/null; then
      trap 'wineserver -k; rm -rf "$work"' EXIT
    fi
    wine "$build/sign_counter/P26.exe" </dev/null >/dev/null 2>&1
    break
  fi
done

# The program of a build: P26, or P26.exe under Wine.
program_of() {
  if [ -f "$1/sign_counter/P26.exe" ]; then
    echo "wine $1/sign_counter/P26.exe"
  else
    echo "$1/sign_counter/P26"
  fi
}
# What a build is, by its program: 64-bit, 32-bit or exe.
kind_of() {
  if [ -f "$1/sign_counter/P26.exe" ]; then
    echo exe
  elif file -b "$1/sign_counter/P26" | grep -q 32-bit; then
    echo 32-bit
  else
    echo 64-bit
  fi
}
# The paths of a program, as it lists them when P26_SIMD names none.
paths_of() {
  # shellcheck disable=SC2086
  P26_SIMD=? $1 </dev/null 2>&1 >/dev/null | tr -d '\r' | sed -n 's/.*; the paths are //p' | tr -d ,
}
# Whether the program runs the path here (P26 refuses the others).
runs_path() {
  # shellcheck disable=SC2086
  P26_SIMD=$2 $1 </dev/null >/dev/null 2>&1
}

# What is timed: "NAME PATH", where NAME is new/N or old/N for the N-th
# build given.
declare -A command
timed=() rows=()
for i in "${!builds[@]}"; do
  new=${builds[$i]}
  old=$old_root/$(basename "$new")
  kind=$(kind_of "$new")
  if [ ! -e "$old/sign_counter/P26" ] && [ ! -e "$old/sign_counter/P26.exe" ]; then
    echo "left out: $new, as there is no old build at $old"
    continue
  fi
  command[new/$i]=$(program_of "$new")
  command[old/$i]=$(program_of "$old")
  read -ra old_paths <<<"$(paths_of "${command[old/$i]}")"
  for path in $(paths_of "${command[new/$i]}"); do
    if [[ " ${old_paths[*]} " != *" $path "* ]]; then
      echo "left out: the $kind build's $path path, which the old build lacks"
      continue
    fi
    if runs_path "${command[new/$i]}" "$path"; then
      timed+=("new/$i $path" "old/$i $path")
      rows+=("$i $path")
    else
      echo "left out: the $kind build's $path path, which this processor cannot run"
    fi
  done
done

# Each timed command on each input, in turn: "NAME PATH KIND".
run_one() {
  # shellcheck disable=SC2086
  P26_SIMD=$2 ${command[$1]} <"$inputs/$3.txt" >/dev/null
}
runs=()
for kind in "${kinds[@]}"; do
  for run in "${timed[@]}"; do
    runs+=("$run $kind")
  done
done
time_rounds "$rounds" "${runs[@]}"

declare -A targets=([32-bit]="  (targets against bd5291d: 0.8 / 0.8 / 0.95)"
  [exe]="  (targets against bd5291d: 0.9 / 0.9 / -)")
echo "P26 against $old_root: the new build's time over the old one's, from a file, best of"
echo "$rounds interleaved rounds (P26.exe's with Wine's start-up in both):"
printf '%-7s %-9s %7s %7s %7s\n' build path short medium long
for row in "${rows[@]}"; do
  read -r i path <<<"$row"
  kind=$(kind_of "${builds[$i]}")
  ratios=()
  for line in "${kinds[@]}"; do
    ratios+=("$(ratio "${best[new/$i $path $line]}" "${best[old/$i $path $line]}")")
  done
  target=
  [ "$path" = portable ] || target=${targets[$kind]:-}
  printf '%-7s %-9s %7s %7s %7s%s\n' "$kind" "$path" "${ratios[@]}" "$target"
done
