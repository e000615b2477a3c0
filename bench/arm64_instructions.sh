#!/usr/bin/env bash
# Counts the instructions per input byte of P26 built for 64-bit ARM
# (aarch64), run under qemu-user, on each of its aarch64 paths (P26_SIMD
# portable and neon), beside those of the x86-64 build's ssse3 path counted
# by valgrind on the same bytes, and gives the ratio of neon to ssse3. qemu's
# times say nothing of an ARM processor's, so instructions are counted
# instead: qemu run one instruction a block (-singlestep) with every block
# logged as it runs (-d nochain,exec) writes one line beginning "Trace" for
# each instruction executed, into a named pipe that a reader counts, so that
# no log reaches the disk. Each count is taken less the count of a run on
# one empty line, which is all the start and end of the program, and
# divided by the input's bytes; the x86-64 counts are taken the same way.
#
# The inputs are those of bench/run.sh, cut to SAMPLE_BYTES of whole lines,
# since qemu writes each line of its log in a call of its own, some 650,000
# instructions a second here. First it checks that the aarch64 P26 answers
# on each path as the x86-64 P26 does (a difference fails the run). A path
# that the aarch64 P26 refuses is left out with a note.
#
# Given OLD_ARM64_P26, an older aarch64 P26, it also gives each path's count
# over the old one's.
#
# Usage: bench/arm64_instructions.sh ARM64_P26 X86_64_P26 SAMPLE_BYTES INPUT...
#   ARM64_P26    P26 of the linux-arm64 preset
#   X86_64_P26   P26 of an x86-64 Release build
#   SAMPLE_BYTES the whole lines of each input that are counted
#   INPUT...     the inputs, each printed by its file's name less .txt
set -euo pipefail
export LC_ALL=C
unset P26_SIMD

arm64_p26=$1
x86_p26=$2
sample_bytes=$3
inputs=("${@:4}")
target=1.5
root=/usr/aarch64-linux-gnu
if ! command -v qemu-aarch64 >/dev/null; then
  echo "(no qemu-aarch64: the aarch64 instructions not counted)"
  exit 0
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkfifo "$work/log"

# traced_instructions INPUT [PROGRAM]: the instructions that the aarch64
# P26 (or PROGRAM) executes on INPUT, with P26_SIMD as set.
traced_instructions() {
  grep -c '^Trace' "$work/log" >"$work/count" &
  local reader=$! status=0
  qemu-aarch64 -singlestep -d nochain,exec -D "$work/log" -L "$root" "${2:-$arm64_p26}" \
    <"$1" >/dev/null || status=$?
  if [ "$status" -ne 0 ]; then
    # The log may never have been opened, and the reader waits for it.
    kill "$reader" 2>/dev/null || true
    echo "the aarch64 P26 under qemu ends with status $status" >&2
    exit 1
  fi
  wait "$reader" || true
  cat "$work/count"
}
# valgrind_instructions INPUT: the same of the x86-64 P26, counted by
# valgrind, as bench/run.sh counts them.
valgrind_instructions() {
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$x86_p26" \
    <"$1" 2>&1 >/dev/null | awk '/Collected/ { print $4 }'
}
per_byte() { awk -v a="$1" -v b="$2" -v n="$3" 'BEGIN { printf "%.4f", (n > 0 ? (a - b) / n : 0) }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }

printf '\n' >"$work/empty_line.txt"
names=()
for input in "${inputs[@]}"; do
  name=$(basename "$input" .txt)
  names+=("$name")
  head -c "$sample_bytes" "$input" | sed '$d' >"$work/$name.txt"
  "$x86_p26" <"$work/$name.txt" >"$work/$name.x86_64"
done

# The paths that the aarch64 P26 runs, each checked to answer as the x86-64
# P26 does.
arm64_paths=()
read -ra paths <<<"$(P26_SIMD=? qemu-aarch64 -L "$root" "$arm64_p26" </dev/null 2>&1 >/dev/null |
  sed -n 's/.*; the paths are //p' | tr -d ,)"
for path in "${paths[@]}"; do
  status=0
  P26_SIMD=$path qemu-aarch64 -L "$root" "$arm64_p26" </dev/null >/dev/null 2>"$work/refusal" ||
    status=$?
  if [ "$status" -eq 2 ]; then
    echo "(the aarch64 P26 refuses P26_SIMD=$path, left out: $(head -n 1 "$work/refusal"))"
    continue
  fi
  [ "$status" -eq 0 ] ||
    { echo "the aarch64 P26 ends with status $status with P26_SIMD=$path" >&2; exit 1; }
  for name in "${names[@]}"; do
    P26_SIMD=$path qemu-aarch64 -L "$root" "$arm64_p26" <"$work/$name.txt" |
      cmp -s - "$work/$name.x86_64" ||
      { echo "the aarch64 P26 with P26_SIMD=$path answers differently on the $name lines" >&2; exit 1; }
  done
  arm64_paths+=("$path")
done

echo "P26 instructions per input byte on aarch64, counted under qemu-aarch64 -singlestep"
echo "on $sample_bytes bytes of whole lines a line length, less a run on one empty line,"
echo "beside the x86-64 ssse3 path's, counted the same way under valgrind:"
printf '%-10s' path
printf ' %7s' "${names[@]}"
printf '\n'
declare -A counted
for path in "${arm64_paths[@]}"; do
  empty=$(P26_SIMD=$path traced_instructions "$work/empty_line.txt")
  printf '%-10s' "$path"
  for name in "${names[@]}"; do
    counted[$path $name]=$(per_byte "$(P26_SIMD=$path traced_instructions "$work/$name.txt")" \
      "$empty" "$(wc -c <"$work/$name.txt")")
    printf ' %7.2f' "${counted[$path $name]}"
  done
  printf '\n'
done

# Against an older aarch64 P26 (OLD_ARM64_P26, as bench/run.sh --against
# gives it): each path's instructions over the old one's.
if [ -n "${OLD_ARM64_P26:-}" ]; then
  echo "over those of $OLD_ARM64_P26, counted the same way:"
  for path in "${arm64_paths[@]}"; do
    if ! P26_SIMD=$path qemu-aarch64 -L "$root" "$OLD_ARM64_P26" </dev/null >/dev/null 2>&1; then
      echo "(the old aarch64 P26 refuses P26_SIMD=$path, left out)"
      continue
    fi
    empty=$(P26_SIMD=$path traced_instructions "$work/empty_line.txt" "$OLD_ARM64_P26")
    printf '%-10s' "$path"
    for name in "${names[@]}"; do
      old_count=$(per_byte "$(P26_SIMD=$path traced_instructions "$work/$name.txt" "$OLD_ARM64_P26")" \
        "$empty" "$(wc -c <"$work/$name.txt")")
      printf ' %7s' "$(ratio "${counted[$path $name]}" "$old_count")"
    done
    printf '  (new / old; target 1.0)\n'
  done
fi

if ! command -v valgrind >/dev/null; then
  echo "(no valgrind: the x86-64 ssse3 path not counted beside them)"
  exit 0
fi
if ! P26_SIMD=ssse3 valgrind -q --tool=none "$x86_p26" </dev/null >/dev/null 2>"$work/refusal"; then
  echo "(the x86-64 P26 under valgrind refuses P26_SIMD=ssse3: $(head -n 1 "$work/refusal"))"
  exit 0
fi
export P26_SIMD=ssse3
empty=$(valgrind_instructions "$work/empty_line.txt")
printf '%-10s' ssse3
for name in "${names[@]}"; do
  counted[ssse3 $name]=$(per_byte "$(valgrind_instructions "$work/$name.txt")" "$empty" \
    "$(wc -c <"$work/$name.txt")")
  printf ' %7.2f' "${counted[ssse3 $name]}"
done
printf '  (x86-64)\n'
unset P26_SIMD
# Instructions do not depend on the machine's load, and the start is taken
# out of them, so the ratio is judged at any size.
if [ -n "${counted[neon ${names[0]}]:-}" ]; then
  printf '%-10s' neon/ssse3
  verdicts=()
  for name in "${names[@]}"; do
    r=$(ratio "${counted[neon $name]}" "${counted[ssse3 $name]}")
    printf ' %7s' "$r"
    verdicts+=("$(awk -v r="$r" -v t="$target" 'BEGIN { print (r <= t ? "within" : "OVER") }')")
  done
  printf '  (target %s: %s)\n' "$target" "$(printf '%s / ' "${verdicts[@]}" | sed 's| / $||')"
fi
