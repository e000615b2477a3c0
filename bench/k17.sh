#!/usr/bin/env bash
# Times K17 against its floor, the least that any program must do with its
# input: copy it, and copy K17's own output. It answers PAIRS pairs of two
# kinds: one pair a line, as most input is typed ("lines"), and pairs of
# every shape that the dialogue meets, mixed ("mixed": one or two a line,
# blanks and tabs around them, a comma between, CR LF line ends, and now
# and then a long run of white space). Each is timed from a file and
# piped, for the Linux build and, given a Windows build, for K17.exe under
# Wine, where the copying is done by copy64k.exe (ReadFile and WriteFile,
# 64 KiB at a time; Wine's start-up is in every time of it, as in
# K17.exe's). Each ratio is K17's time over the two copies' times together.
# It also times awk giving the same answers, counts K17's instructions a
# pair where valgrind is there (which do not depend on the machine's load),
# and measures K17's peak memory on the pairs and on one long line of
# digits and one of blanks.
#
# First it checks that K17 writes the very bytes that awk writes for the
# dialogue (and K17.exe the same, with CR LF line ends); a difference fails
# the run. The figures are printed beside their targets, not judged: the
# run's status never depends on them. At a million pairs or more, where
# start-up does not outweigh the work, each is marked "within" or "OVER"
# its target, for the reader.
#
# It says each step as it takes it, and keeps its output's lines within 100
# characters. bench/run.sh runs it with its own builds.
#
# Usage: bench/k17.sh [BUILD_DIR [PAIRS [LONG_LINE_BYTES [WINDOWS_BUILD_DIR]]]]
#   BUILD_DIR          a Release build (default build/release)
#   PAIRS              the pairs of each input (4000000)
#   LONG_LINE_BYTES    the single lines of the memory runs (100000000)
#   WINDOWS_BUILD_DIR  a build of the windows-x86 preset, run under Wine in
#                      its own prefix (none by default; '' for none)
set -euo pipefail
# shellcheck source=bench/timing.sh
source "$(dirname "$0")/timing.sh"
export LC_ALL=C

build=${1:-build/release}
pairs=${2:-4000000}
long_line=${3:-100000000}
windows_build=${4:-}
rounds=11
k17=$build/calendar/K17
programs=("$k17")
if [ -n "$windows_build" ]; then
  k17_exe=$windows_build/calendar/K17.exe
  copy_exe=$windows_build/bench/copy64k.exe
  programs+=("$k17_exe" "$copy_exe")
  export WINEPREFIX WINEDEBUG=-all
  WINEPREFIX=$(cd "$windows_build" && pwd)/wine
fi
for program in "${programs[@]}"; do
  [ -f "$program" ] || { echo "no $program: build it first" >&2; exit 2; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
SECONDS=0

# progress TEXT: what the run does now, after the minutes and seconds since
# it began.
progress() {
  printf '[k17 %d:%02d] %s\n' $((SECONDS / 60)) $((SECONDS % 60)) "$*"
}

cat <<EOF
K17 against its floor, the least that any program must do with its input: a plain
copy of the input plus a plain copy of K17's output (cat; for K17.exe, copy64k.exe
under Wine, whose start-up is in both). A ratio is K17's time over the floor's, each
the best of $rounds rounds. The figures are printed beside their targets, not judged: the
run fails only when K17 cannot run or answers otherwise than awk.
EOF
if [ -n "$windows_build" ]; then
  # One Wine server for all the runs, so that none of them pays for its
  # start; one that bench/run.sh has started for the same prefix is used,
  # and left to it.
  if wineserver -p 2>/dev/null; then
    trap 'wineserver -k; rm -rf "$work"' EXIT
  fi
  wine "$copy_exe" </dev/null
fi

# The inputs come from a fixed-seed generator (Park-Miller, exact in awk's
# doubles), so every run times the same bytes: months from -1 to 14 but 0,
# years mostly from 1 to 2500, some below 1 and some of up to ten digits.
generate() {
  awk -v n="$pairs" -v shapes="$1" '
    function next_random() { seed = (seed * 16807) % 2147483647; return seed }
    function pair() {
      month = next_random() % 16 - 1
      if (month == 0) month = 2
      r = next_random() % 100
      year = r < 90 ? next_random() % 2500 + 1 : (r < 95 ? -(next_random() % 100) : next_random())
    }
    BEGIN {
      seed = 17
      for (i = 0; i < n; i++) {
        pair()
        if (shapes == "lines") { print month " " year; continue }
        shape = next_random() % 8
        # Now and then a long run of white space before a pair.
        if (i > 0 && next_random() % 1000 == 0) {
          for (j = 0; j < 40; j++) printf "      \t  \n"
        }
        if (shape == 0) printf "%s %s\n", month, year
        else if (shape == 1) printf "%s,%s\n", month, year
        else if (shape == 2) printf "%s, %s\r\n", month, year
        else if (shape == 3) printf "  %s \t %s  \n", month, year
        else if (shape == 4) printf "%s ,%s\r\n", month, year
        else if (shape == 5) printf "%s\n%s\n", month, year
        else {
          # Two pairs a line, the second one the next.
          printf "%s %s ", month, year
          if (++i == n) { printf "\n"; break }
          pair()
          printf "%s,%s\n", month, year
        }
      }
    }'
}
# What K17 writes for the pairs, as awk writes it: the banner, the hint,
# a prompt before each pair and its answer, and the line that the end of
# the input ends at the last prompt.
days_in_month='
  BEGIN {
    RS = "[ \t\r\n,]+"
    split("31 28 31 30 31 30 31 31 30 31 30 31", md, " ")
    printf "K17, Quenlor\n\0470\047 month for exit\nM,Y = "
  }
  NR % 2 == 1 { month = $0; next }
  {
    m = month + 0; y = $0 + 0
    if (m < 1 || m > 12 || y < 1) d = -1
    else if (m == 2) d = 28 + (y % 4 == 0 && (y % 100 != 0 || y % 400 == 0))
    else d = md[m]
    printf "Year %s Month %s Days %d\nM,Y = ", $0, month, d
  }
  END { print "" }'
kinds=(lines mixed)
for kind in "${kinds[@]}"; do
  progress "generating $pairs pairs, $kind"
  generate "$kind" >"$work/$kind.txt"
  progress "checking K17's answers against awk's, $kind"
  "$k17" <"$work/$kind.txt" >"$work/$kind.k17"
  awk "$days_in_month" "$work/$kind.txt" | cmp - "$work/$kind.k17" ||
    { echo "K17 and awk answer differently on the $kind pairs" >&2; exit 1; }
  if [ -n "$windows_build" ]; then
    wine "$k17_exe" <"$work/$kind.txt" >"$work/$kind.k17_exe"
    tr -d '\r' <"$work/$kind.k17_exe" | cmp - "$work/$kind.k17" ||
      { echo "K17.exe answers differently on the $kind pairs" >&2; exit 1; }
  fi
done
echo "answers agree with awk's on both inputs: K17$([ -z "$windows_build" ] || echo ", K17.exe")"

# What is timed: NAME KIND MODE, where MODE is piped (the input through cat
# and a pipe) or file (the file itself as standard input); the output is
# thrown away.
run_one() {
  local name=$1 kind=$2 mode=$3 input=$work/$2.txt command
  case $name in
  cat_out) input=$work/$kind.k17 ;;
  copy_out) input=$work/$kind.k17_exe ;;
  esac
  case $name in
  k17) command=("$k17") ;;
  cat_in | cat_out) command=(cat) ;;
  awk) command=(awk "$days_in_month") ;;
  exe) command=(wine "$k17_exe") ;;
  copy_in | copy_out) command=(wine "$copy_exe") ;;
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
  for mode in file piped; do
    runs+=("k17 $kind $mode" "cat_in $kind $mode" "cat_out $kind $mode" "awk $kind $mode")
    [ -z "$windows_build" ] || runs+=("exe $kind $mode" "copy_in $kind $mode" "copy_out $kind $mode")
  done
done
progress "timing ${#runs[@]} commands in $rounds rounds"
time_rounds "$rounds" "${runs[@]}"

# Below a million pairs, start-up weighs on every figure, and they are
# printed beside their targets without a verdict.
judged=$([ "$pairs" -ge 1000000 ] && echo 1 || echo 0)
verdict() {
  awk -v r="$1" -v t="$2" -v judged="$judged" \
    'BEGIN { print (judged ? (r <= t ? "within " : "OVER ") : "") "target " t }'
}

echo "inputs:"
for kind in "${kinds[@]}"; do
  printf '  %-6s %10d bytes in %9d lines, %d pairs; K17 writes %d bytes\n' "$kind" \
    "$(wc -c <"$work/$kind.txt")" "$(wc -l <"$work/$kind.txt")" "$pairs" "$(wc -c <"$work/$kind.k17")"
done
if [ "$judged" -eq 0 ]; then
  echo "(a small run: start-up costs weigh on every figure, which is not judged;"
  echo " the targets are for about 4 million pairs)"
fi
# table NAME PROGRAM COPY_IN COPY_OUT: a program's times against its floor,
# on each input, from a file and piped.
table() {
  local name=$1 program=$2 copy_in=$3 copy_out=$4
  printf '%-7s %-6s %9s %9s %7s\n' "pairs" "input" "$name s" "floor s" "ratio"
  for kind in "${kinds[@]}"; do
    for mode in file piped; do
      f=$(floor "${best[$copy_in $kind $mode]}" "${best[$copy_out $kind $mode]}")
      r=$(ratio "${best[$program $kind $mode]}" "$f")
      printf '%-7s %-6s %9s %9s %7s  (%s)\n' "$kind" "$mode" "${best[$program $kind $mode]}" \
        "$f" "$r" "$(verdict "$r" 2)"
    done
  done
}
table K17 k17 cat_in cat_out
[ -z "$windows_build" ] || table K17.exe exe copy_in copy_out
for kind in "${kinds[@]}"; do
  for mode in file piped; do
    r=$(ratio "${best[k17 $kind $mode]}" "${best[awk $kind $mode]}")
    echo "K17 / awk, $kind pairs $([ "$mode" = file ] && echo "from a file" || echo piped):" \
      "${best[k17 $kind $mode]} s / ${best[awk $kind $mode]} s = $r  ($(verdict "$r" 0.35))"
  done
done

# Instructions a pair, counted by valgrind over the whole run on each
# input.
if command -v valgrind >/dev/null; then
  for kind in "${kinds[@]}"; do
    progress "counting K17's instructions with valgrind, $kind"
    counted=$(valgrind --tool=callgrind --callgrind-out-file=/dev/null "$k17" \
      <"$work/$kind.txt" 2>&1 >/dev/null | awk '/Collected/ { print $4 }')
    r=$(ratio "$counted" "$pairs")
    echo "K17 instructions a pair, $kind: $r  ($(verdict "$r" 150))"
  done
else
  echo "(no valgrind: instructions not counted)"
fi

# Peak memory on the pairs, and on one long line of digits (one month out
# of range) and of blanks (the end of the input at the prompt), beside its
# target.
peak() {
  /usr/bin/time -o "$work/peak" -f '%M' "$k17" <"$1" >/dev/null 2>&1 || true
  tail -n 1 "$work/peak"
}
peak_kib=$(peak "$work/mixed.txt")
echo "K17 peak memory on the mixed pairs: $peak_kib KiB  ($(verdict "$peak_kib" 8192) KiB)"
progress "measuring K17's peak memory on lines of $long_line bytes"
for line in digits blanks; do
  if [ "$line" = digits ]; then
    head -c "$long_line" < <(yes 1234567890 | tr -d '\n') >"$work/long_line.txt"
  else
    head -c "$long_line" < <(yes ' ' | tr -d '\n') >"$work/long_line.txt"
  fi
  printf '\n' >>"$work/long_line.txt"
  peak_kib=$(peak "$work/long_line.txt")
  echo "K17 peak memory on a $long_line-byte line of $line: $peak_kib KiB" \
    " ($(verdict "$peak_kib" 8192) KiB)"
done
