#!/usr/bin/env bash
# Times P26 against the least that any program must do with its input: copy
# it, and copy P26's own output. It sweeps three line lengths (about 11, 62
# and 6,000 bytes), with the input piped and from a file, for the Linux
# build and, given a Windows build, for P26.exe under Wine, where the
# copying is done by copy64k.exe (ReadFile and WriteFile, 64 KiB at a time;
# Wine's start-up is in every time of it, as in P26.exe's). Each ratio is
# P26's time over the two copies' times together. Where valgrind is there it
# also counts the Linux build's instructions per input byte, which do not
# depend on the machine's load, and where strace is there, P26.exe's write
# calls against the copy program's. It also measures P26's peak memory on
# one long line, and last runs bench/k17.sh, K17's own benchmark, with the
# same builds, on 4 million pairs for the default size (BYTES / 75).
#
# Beside those it times each of P26's counting paths (P26_SIMD), in this
# build and, given one, in the 32-bit linux-x86 build, from a file, against
# this build's AVX2 path; a path that P26 refuses (one it does not know, or
# one this processor cannot run) is left out with a note. Where valgrind
# runs 32-bit programs it also counts the 32-bit build's instructions per
# input byte on its paths without AVX (valgrind's 32-bit x86 has none).
#
# First it checks that P26 (and P26.exe, and P26 on every path) and awk
# answer the same (a difference fails the run). The figures are printed
# beside their targets, not judged: the run's status never depends on them.
# At 100 MB or more a line length, where start-up does not outweigh the
# work, each is marked "within" or "OVER" its target, for the reader (the
# aarch64 instruction counts' ratio at any size).
#
# Given a build of the linux-arm64 preset, it counts that build's
# instructions per input byte under qemu-user on its paths, beside the ssse3
# path's here (bench/arm64_instructions.sh).
#
# It says each step as it takes it, and the timing's rounds as they pass,
# and keeps its output's lines within 100 characters.
#
# Given --against OLD_ROOT, a folder of older builds of the same presets,
# each named as the build given (an older checkout's build/), it also
# times each build's paths against the old build's, all in one interleaved
# run (bench/against.sh), and counts the ARM build's instructions against
# the old one's.
#
# Usage: bench/run.sh [BUILD_DIR [BYTES [LONG_LINE_BYTES [WINDOWS_BUILD_DIR
#                     [X86_BUILD_DIR [ARM64_BUILD_DIR]]]]]] [--against OLD_ROOT]
#   BUILD_DIR          a Release build (default build/release)
#   BYTES              the size of each line length's input (300000000)
#   LONG_LINE_BYTES    the single line of P26's memory run (100000000)
#   WINDOWS_BUILD_DIR  a build of the windows-x86 preset, run under Wine in
#                      its own prefix (none by default; '' for none)
#   X86_BUILD_DIR      a build of the linux-x86 preset, the 32-bit Linux
#                      programs (none by default; '' for none)
#   ARM64_BUILD_DIR    a build of the linux-arm64 preset, the 64-bit ARM
#                      programs, run under qemu-user (none by default)
set -euo pipefail
# shellcheck source=bench/timing.sh
source "$(dirname "$0")/timing.sh"

# The paths of a P26, as it lists them when P26_SIMD names no path, one
# word each: "portable sse2 ssse3 avx2".
build_paths() {
  P26_SIMD=? "$@" </dev/null 2>&1 >/dev/null | sed -n 's/.*; the paths are //p' | tr -d ,
}
export LC_ALL=C
# Every run but those of the paths takes the path that P26 chooses itself.
unset P26_SIMD

against=
arguments=()
while [ $# -gt 0 ]; do
  case $1 in
  --against)
    against=${2:?--against names a folder of older builds}
    shift 2
    ;;
  *)
    arguments+=("$1")
    shift
    ;;
  esac
done
set -- "${arguments[@]}"
build=${1:-build/release}
bytes=${2:-300000000}
long_line=${3:-100000000}
windows_build=${4:-}
x86_build=${5:-}
arm64_build=${6:-}
rounds=11
p26=$build/sign_counter/P26
programs=("$p26" "$build/calendar/K17")
# The Linux builds whose paths are timed, by the name they are printed with.
builds=(64-bit)
declare -A build_p26=([64-bit]=$p26)
if [ -n "$x86_build" ]; then
  builds+=(32-bit)
  build_p26[32-bit]=$x86_build/sign_counter/P26
  programs+=("${build_p26[32-bit]}")
fi
[ -z "$arm64_build" ] || programs+=("$arm64_build/sign_counter/P26")
if [ -n "$windows_build" ]; then
  p26_exe=$windows_build/sign_counter/P26.exe
  copy_exe=$windows_build/bench/copy64k.exe
  programs+=("$p26_exe" "$copy_exe")
  export WINEPREFIX=$(cd "$windows_build" && pwd)/wine WINEDEBUG=-all
fi
for program in "${programs[@]}"; do
  [ -f "$program" ] || { echo "no $program: build it first" >&2; exit 2; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# progress TEXT: what the run does now, after the minutes and seconds since
# it began, so that a long run says where it is.
progress() {
  printf '[%d:%02d] %s\n' $((SECONDS / 60)) $((SECONDS % 60)) "$*"
  reported=$SECONDS
}

cat <<EOF
P26 against the floor, the least that any program must do with its input: a plain
copy of the input plus a plain copy of P26's output (cat; for P26.exe, copy64k.exe
under Wine, whose start-up is in both). A ratio is P26's time over the floor's, each
the best of $rounds rounds. A piped ratio can be below 1: piped, both of the floor's
copies read a pipe, while P26 reads one and writes its output to /dev/null, counting
on one core as cat fills the pipe on another.
The figures are printed beside their targets, not judged: where one is marked "within" or
"OVER" its target, that is for the reader, and the run's status never depends on it. It
fails only when a program cannot run or answers otherwise than awk.
EOF
# The processor, whose features decide which of P26's paths run here. Each
# sed quits at its first match, so that no pipe closes while it still writes
# (under pipefail, a SIGPIPE there would end the run); the first core's flags
# speak for all, and a processor with none of these features gives none.
processor=$(sed -n '/^model name[[:space:]]*: /{s///p;q;}' /proc/cpuinfo 2>/dev/null || true)
features=$(sed -n '/^flags[[:space:]]*: /{s///p;q;}' /proc/cpuinfo 2>/dev/null || true)
features=$(tr ' ' '\n' <<<"$features" |
  grep -x -E 'sse2|ssse3|popcnt|avx2|bmi1|abm|avx512f|avx512bw|avx512_vbmi2' | tr '\n' ' ' || true)
echo "processor: ${processor:-$(uname -m)}, $(nproc) cores; features for P26's paths: ${features:-none}"
if [ -n "$windows_build" ]; then
  # One Wine server for all the runs, so that none of them pays for its start.
  wineserver -k 2>/dev/null || true
  wineserver -p
  wine "$copy_exe" </dev/null
  trap 'wineserver -k; rm -rf "$work"' EXIT
fi

# The inputs come from a fixed-seed generator (Park-Miller, exact in awk's
# doubles), so every run times the same bytes: plain words, Windows-1251
# words and words with signs attached, WORDS of them a line on average.
generate() {
  awk -v words="$1" -v total="$2" '
    function next_random() { seed = (seed * 16807) % 2147483647; return seed }
    BEGIN {
      seed = 20261220
      n = split("the of and to a in is it you that he was for on are with as " \
                "\317\360\350\342\345\362 \354\350\360 \345\361\362\374 " \
                "\344\353\377 \342\373\365\356\344\340 \362\345\352\361\362 " \
                "42 2024 x1 (one) two, three. four! five? six; seven: " \
                "\"eight\" nine-ten \253\361\353\356\342\356\273 \226 \205", word, " ")
      for (size = 0; size < total; size += length(line) + 1) {
        count = 1 + next_random() % (2 * words)
        line = word[1 + next_random() % n]
        for (j = 1; j < count; j++) line = line " " word[1 + next_random() % n]
        print line
      }
    }'
}
kinds=(short medium long)
declare -A words=([short]=2 [medium]=13 [long]=1250)
for kind in "${kinds[@]}"; do
  progress "generating the $kind lines, $bytes bytes"
  generate "${words[$kind]}" "$bytes" >"$work/$kind.txt"
done
count_signs='{ print gsub(/[.?!,;:"()-]/, "") }'

# The answers: P26 less its hint, its prompts and its answer to the end of
# the input. P26's own output is kept: the floor copies it too.
for kind in "${kinds[@]}"; do
  progress "checking the answers on the $kind lines"
  "$p26" <"$work/$kind.txt" >"$work/$kind.p26"
  tail -n +2 "$work/$kind.p26" | sed 's/^>//' | sed '$d' >"$work/$kind.answers"
  awk "$count_signs" "$work/$kind.txt" | cmp - "$work/$kind.answers" ||
    { echo "P26 and awk answer differently on the $kind lines" >&2; exit 1; }
  if [ -n "$windows_build" ]; then
    wine "$p26_exe" <"$work/$kind.txt" >"$work/$kind.p26_exe"
    tr -d '\r' <"$work/$kind.p26_exe" | cmp - "$work/$kind.p26" ||
      { echo "P26.exe answers differently on the $kind lines" >&2; exit 1; }
  fi
done

# P26's paths in each Linux build, as the build lists them when P26_SIMD
# names none: those it runs, as "BUILD PATH", each checked to give the
# default path's bytes; those it refuses after a run on no input are left
# out.
path_runs=()
for build_name in "${builds[@]}"; do
  read -ra paths <<<"$(build_paths "${build_p26[$build_name]}")"
  for path in "${paths[@]}"; do
    status=0
    P26_SIMD=$path "${build_p26[$build_name]}" </dev/null >/dev/null 2>"$work/refusal" || status=$?
    if [ "$status" -eq 2 ]; then
      echo "left out, as P26 refuses it: the $build_name build's $path path"
      echo "  $(head -n 1 "$work/refusal")"
      continue
    fi
    [ "$status" -eq 0 ] ||
      { echo "the $build_name P26 ends with status $status with P26_SIMD=$path" >&2; exit 1; }
    progress "checking the answers of the $build_name build's $path path"
    for kind in "${kinds[@]}"; do
      P26_SIMD=$path "${build_p26[$build_name]}" <"$work/$kind.txt" | cmp -s - "$work/$kind.p26" ||
        { echo "the $build_name P26 with P26_SIMD=$path answers differently on the $kind lines" >&2; exit 1; }
    done
    path_runs+=("$build_name $path")
  done
done
echo "answers agree with awk's at every line length: P26$([ -z "$windows_build" ] ||
  echo ", P26.exe"), P26 on ${#path_runs[@]} paths of ${#builds[@]} builds"

# What is timed: NAME KIND MODE, where MODE is piped (the input through cat
# and a pipe) or file (the file itself as standard input); the output is
# thrown away. NAME path/BUILD/PATH is P26 of that build on that path.
run_one() {
  local name=$1 kind=$2 mode=$3 input
  case $name in
  p26 | cat_in | wc_lines | exe | copy_in | path/*) input=$work/$kind.txt ;;
  cat_out) input=$work/$kind.p26 ;;
  copy_out) input=$work/$kind.p26_exe ;;
  esac
  local command
  case $name in
  p26) command=("$p26") ;;
  cat_in | cat_out) command=(cat) ;;
  wc_lines) command=(wc -l) ;;
  exe) command=(wine "$p26_exe") ;;
  copy_in | copy_out) command=(wine "$copy_exe") ;;
  path/*)
    local build_path=${name#path/}
    local -x P26_SIMD=${build_path#*/}
    command=("${build_p26[${build_path%/*}]}")
    ;;
  esac
  if [ "$mode" = piped ]; then
    cat "$input" | "${command[@]}" >/dev/null
  else
    "${command[@]}" <"$input" >/dev/null
  fi
}

# Every command is run in turn, rounds times, and keeps its best wall-clock
# time, so that a moment of load on the machine weighs on all alike.
runs=()
for kind in "${kinds[@]}"; do
  for mode in piped file; do
    runs+=("p26 $kind $mode" "cat_in $kind $mode" "cat_out $kind $mode" "wc_lines $kind $mode")
    [ -z "$windows_build" ] || runs+=("exe $kind $mode" "copy_in $kind $mode" "copy_out $kind $mode")
  done
  for path_run in "${path_runs[@]}"; do
    runs+=("path/${path_run/ //} $kind file")
  done
done
progress "timing ${#runs[@]} commands in $rounds rounds"
# A round is reported when 10 seconds have passed since the last report, so
# that a small run stays short and a large one is never long silent.
after_round() {
  [ $((SECONDS - reported)) -lt 10 ] || progress "round $1 of $rounds done"
}
time_rounds "$rounds" "${runs[@]}"

# Below 100 MB a line length, start-up weighs on every figure, and they are
# printed beside their targets without a verdict.
judged=$([ "$bytes" -ge 100000000 ] && echo 1 || echo 0)
verdict() {
  awk -v r="$1" -v t="$2" -v judged="$judged" \
    'BEGIN { print (judged ? (r <= t ? "within " : "OVER ") : "") "target " t \
      (judged && r > t ? ": in progress, not a failure" : "") }'
}

echo "inputs:"
for kind in "${kinds[@]}"; do
  printf '  %-6s %10d bytes in %9d lines, %d bytes a line\n' "$kind" "$(wc -c <"$work/$kind.txt")" \
    "$(wc -l <"$work/$kind.txt")" "$(($(wc -c <"$work/$kind.txt") / $(wc -l <"$work/$kind.txt")))"
done
if [ "$judged" -eq 0 ]; then
  echo "(a small run: start-up costs weigh on every figure, which is not judged;"
  echo " the targets are for about 300 MB a line length)"
fi
declare -A file_target=([short]=1.5 [medium]=1.4 [long]=1.15)
declare -A exe_file_target=([short]=1.3 [medium]=1.3 [long]=1.05)
# table NAME PROGRAM COPY_IN COPY_OUT FILE_TARGETS: a program's times against
# its floor, at each line length, piped and from a file.
table() {
  local name=$1 program=$2 copy_in=$3 copy_out=$4
  local -n targets=$5
  printf '%-8s %-6s %9s %9s %7s\n' "lines" "input" "$name s" "floor s" "ratio"
  for kind in "${kinds[@]}"; do
    for mode in piped file; do
      f=$(floor "${best[$copy_in $kind $mode]}" "${best[$copy_out $kind $mode]}")
      r=$(ratio "${best[$program $kind $mode]}" "$f")
      target=$([ "$mode" = piped ] && echo 1.25 || echo "${targets[$kind]}")
      printf '%-8s %-6s %9s %9s %7s  (%s)\n' "$kind" "$mode" "${best[$program $kind $mode]}" \
        "$f" "$r" "$(verdict "$r" "$target")"
    done
  done
}
table P26 p26 cat_in cat_out file_target
[ -z "$windows_build" ] || table P26.exe exe copy_in copy_out exe_file_target
# P26 against wc -l, which only counts the line feeds, from a file.
for kind in "${kinds[@]}"; do
  r=$(ratio "${best[p26 $kind file]}" "${best[wc_lines $kind file]}")
  echo "P26 / wc -l, $kind lines from a file: ${best[p26 $kind file]} s /" \
    "${best[wc_lines $kind file]} s = $r  ($(verdict "$r" 1.3))"
done

# Each path's time from a file against the 64-bit build's AVX2 path, at each
# line length; the targets are for the 32-bit AVX2 path and for each
# build's fastest path without AVX2.
declare -A x86_avx2_target=([short]=1.25 [medium]=1.25 [long]=1.1)
declare -A no_avx2_target_64=([short]=1.4 [medium]=1.4 [long]=1.2)
declare -A no_avx2_target_32=([short]=1.6 [medium]=1.6 [long]=1.3)
# verdicts RATIOS TARGETS: "(targets ...: verdicts)" for three ratios and
# the name of the array of their targets by line length.
verdicts() {
  local -n line_targets=$2
  local ratios=($1) all=() verdict_words=() i=0 kind
  for kind in "${kinds[@]}"; do
    all+=("${line_targets[$kind]}")
    verdict_words+=("$(verdict "${ratios[$i]}" "${line_targets[$kind]}" | sed 's/ *target.*//')")
    i=$((i + 1))
  done
  if [ "$judged" -eq 1 ]; then
    echo "(targets ${all[0]} / ${all[1]} / ${all[2]}: ${verdict_words[0]} / ${verdict_words[1]} / ${verdict_words[2]})"
  else
    echo "(targets ${all[0]} / ${all[1]} / ${all[2]})"
  fi
}
reference=path/64-bit/avx2
if [ ${#path_runs[@]} -gt 0 ] && [ -z "${best[$reference short file]:-}" ]; then
  echo "(no 64-bit avx2 path: the paths are not timed against it)"
elif [ ${#path_runs[@]} -gt 0 ]; then
  echo "P26 by path (P26_SIMD), from a file, against the 64-bit build's avx2 path"
  echo "(short ${best[$reference short file]} s, medium ${best[$reference medium file]} s," \
    "long ${best[$reference long file]} s):"
  printf '%-7s %-9s %7s %7s %7s\n' build path short medium long
  declare -A fastest_ratios fastest_paths
  for path_run in "${path_runs[@]}"; do
    read -r build_name path <<<"$path_run"
    ratios=()
    for kind in "${kinds[@]}"; do
      r=$(ratio "${best[path/$build_name/$path $kind file]}" "${best[$reference $kind file]}")
      ratios+=("$r")
      if [ "$path" != avx2 ] && [ "$path" != avx512 ]; then
        key="$build_name $kind"
        if [ -z "${fastest_ratios[$key]:-}" ] ||
          awk -v a="$r" -v b="${fastest_ratios[$key]}" 'BEGIN { exit !(a < b) }'; then
          fastest_ratios[$key]=$r
          fastest_paths[$key]=$path
        fi
      fi
    done
    note=""
    [ "$build_name $path" != "32-bit avx2" ] || note="  $(verdicts "${ratios[*]}" x86_avx2_target)"
    printf '%-7s %-9s %7s %7s %7s%s\n' "$build_name" "$path" "${ratios[@]}" "$note"
  done
  # The AVX-512 path against the AVX2 path of the same build, which
  # valgrind and qemu cannot count, timed in the same rounds.
  declare -A avx512_target=([short]=0.85 [medium]=1.0 [long]=1.0)
  for build_name in "${builds[@]}"; do
    [ -n "${best[path/$build_name/avx512 short file]:-}" ] || continue
    [ -n "${best[path/$build_name/avx2 short file]:-}" ] || continue
    ratios=()
    for kind in "${kinds[@]}"; do
      ratios+=("$(ratio "${best[path/$build_name/avx512 $kind file]}" \
        "${best[path/$build_name/avx2 $kind file]}")")
    done
    printf '%-7s %-9s %7s %7s %7s  %s\n' "$build_name" "avx512/2" "${ratios[@]}" \
      "$(verdicts "${ratios[*]}" avx512_target)"
  done
  for build_name in "${builds[@]}"; do
    [ -n "${fastest_ratios[$build_name short]:-}" ] || continue
    ratios=()
    names=()
    for kind in "${kinds[@]}"; do
      ratios+=("${fastest_ratios[$build_name $kind]}")
      names+=("${fastest_paths[$build_name $kind]}")
    done
    # The fastest path without AVX2 at each line length, and below it which
    # path that is.
    printf '%-7s %-9s %7s %7s %7s  %s\n' "$build_name" "no AVX2" \
      "${ratios[@]}" "$(verdicts "${ratios[*]}" "no_avx2_target_${build_name%-bit}")"
    printf '%-7s %-9s %7s %7s %7s\n' "" "  by path" "${names[@]}"
  done
fi

# Each build's paths against the older builds of --against.
if [ -n "$against" ]; then
  progress "timing the builds against those in $against, in $rounds rounds"
  "$(dirname "$0")/against.sh" "$against" "$rounds" "$work" "$build" \
    ${x86_build:+"$x86_build"} ${windows_build:+"$windows_build"}
fi

# Instructions per input byte, counted by valgrind on at most 30 MB of whole
# lines of each input: this build's, on the path it chooses, and the 32-bit
# build's on each of its paths without AVX that valgrind runs (it refuses a
# path whose instructions valgrind's processor lacks).
if command -v valgrind >/dev/null; then
  progress "counting instructions with valgrind"
  instructions() {  # instructions PROGRAM: on the sample, with P26_SIMD as set
    valgrind --tool=callgrind --callgrind-out-file=/dev/null "$1" \
      <"$work/sample.txt" 2>&1 >/dev/null | awk '/Collected/ { print $4 }'
  }
  x86_paths=()
  for path_run in "${path_runs[@]}"; do
    case $path_run in
    "32-bit sse2" | "32-bit ssse3")
      if P26_SIMD=${path_run#* } valgrind -q --tool=none "${build_p26[32-bit]}" </dev/null \
        >/dev/null 2>&1; then
        x86_paths+=("${path_run#* }")
      fi
      ;;
    esac
  done
  declare -A instruction_target=([short]=2.5 [medium]=1.6 [long]=0.8)
  for kind in "${kinds[@]}"; do
    head -c 30000000 "$work/$kind.txt" | sed '$d' >"$work/sample.txt"
    sample_bytes=$(wc -c <"$work/sample.txt")
    r=$(ratio "$(instructions "$p26")" "$sample_bytes")
    echo "P26 instructions per input byte, $kind lines: $r  ($(verdict "$r" "${instruction_target[$kind]}"))"
    if [ "$kind" = short ]; then
      # The input is read straight into the room that is counted: copies
      # of it by memcpy or memmove would show here.
      valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.out" "$p26" \
        <"$work/sample.txt" >/dev/null 2>&1
      copied=$(callgrind_annotate --threshold=100 "$work/callgrind.out" 2>/dev/null |
        awk '/mem(cpy|move)/ { gsub(",", "", $1); n += $1 } END { print n + 0 }')
      r=$(ratio "$copied" "$sample_bytes")
      echo "P26 instructions in memcpy and memmove per input byte, short lines: $r" \
        " ($(verdict "$r" 0.1))"
    fi
    for path in "${x86_paths[@]}"; do
      r=$(ratio "$(P26_SIMD=$path instructions "${build_p26[32-bit]}")" "$sample_bytes")
      echo "32-bit P26 instructions per input byte on the $path path, $kind lines: $r"
    done
  done
else
  echo "(no valgrind: instructions not counted)"
fi
if [ -n "$arm64_build" ]; then
  progress "counting the aarch64 instructions under qemu-user (about half a minute)"
  inputs=("${kinds[@]/#/$work/}")
  [ -z "$against" ] || export OLD_ARM64_P26=$against/$(basename "$arm64_build")/sign_counter/P26
  "$(dirname "$0")/arm64_instructions.sh" "$arm64_build/sign_counter/P26" "$p26" 200000 \
    "${inputs[@]/%/.txt}"
fi

# P26.exe's write calls on the short lines against the copy program's on
# the same input, as Wine makes them.
if [ -n "$windows_build" ] && command -v strace >/dev/null; then
  writes() {
    strace -f -c -e trace=write,writev -o "$work/strace.txt" wine "$1" <"$work/short.txt" >/dev/null
    awk '$NF == "write" || $NF == "writev" { calls += $4 } END { print calls + 0 }' "$work/strace.txt"
  }
  exe_writes=$(writes "$p26_exe")
  copy_writes=$(writes "$copy_exe")
  r=$(ratio "$exe_writes" "$copy_writes")
  echo "P26.exe write calls on the short lines: $exe_writes, copy64k.exe's $copy_writes:" \
    "$r x  ($(verdict "$r" 2))"
fi

# Peak memory on the short lines, which is bounded whatever their size.
peak_kib=$( { /usr/bin/time -f '%M' "$p26" <"$work/short.txt" >/dev/null; } 2>&1 )
echo "P26 peak memory on $bytes bytes of short lines: $peak_kib KiB  ($(verdict "$peak_kib" 8192) KiB)"

# Peak memory on one long line, beside the line's size; at a size where the
# process's own start-up does not outweigh it.
progress "measuring P26's peak memory on one line of $long_line bytes"
head -c "$long_line" < <(yes 'Hello, world! (a-b) ' | tr -d '\n') >"$work/long_line.txt"
printf '\n' >>"$work/long_line.txt"
peak_kib=$( { /usr/bin/time -f '%M' "$p26" <"$work/long_line.txt" >/dev/null; } 2>&1 )
r=$(ratio "$((peak_kib * 1024))" "$long_line")
if [ "$long_line" -ge 100000000 ]; then
  echo "P26 peak memory on a $long_line-byte line: $peak_kib KiB = $r x the line ($(verdict "$peak_kib" 8192) KiB)"
else
  echo "P26 peak memory on a $long_line-byte line: $peak_kib KiB"
fi

# K17's own benchmark, on the same builds.
progress "K17's benchmark (bench/k17.sh)"
"$(dirname "$0")/k17.sh" "$build" "$((bytes / 75))" "$long_line" "$windows_build"
