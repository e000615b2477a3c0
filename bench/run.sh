#!/usr/bin/env bash
# Times P26 and K17 on piped input against awk doing the same work, and
# against copying the input through `cat | cat`; with a Windows build, also
# P26.exe under Wine against a program of that build that copies its input
# with ReadFile and WriteFile, 64 KiB at a time. First it checks that the
# programs and their peers give the same answers (a difference fails the
# run); the times and ratios are only printed, never judged.
#
# Usage: bench/run.sh [BUILD_DIR [LINES [LONG_LINE_BYTES [WINDOWS_BUILD_DIR]]]]
#   BUILD_DIR          a Release build (default build/release)
#   LINES              lines of P26 input and pairs of K17 input (2000000)
#   LONG_LINE_BYTES    the single line of P26's memory run (100000000)
#   WINDOWS_BUILD_DIR  a build of the windows-x86 preset, run under Wine in
#                      its own prefix (none by default)
set -euo pipefail
export LC_ALL=C

build=${1:-build/release}
lines=${2:-2000000}
long_line=${3:-100000000}
windows_build=${4:-}
p26=$build/sign_counter/P26
k17=$build/calendar/K17
programs=("$p26" "$k17")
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
if [ -n "$windows_build" ]; then
  # One Wine server for all the runs, so that none of them pays for its start.
  wineserver -k 2>/dev/null || true
  wineserver -p
  wine "$copy_exe" </dev/null
  trap 'wineserver -k; rm -rf "$work"' EXIT
fi

# The corpora come from a fixed-seed generator (Park-Miller, exact in awk's
# doubles), so every run times the same bytes.
awk -v n="$lines" '
  function next_random() { seed = (seed * 16807) % 2147483647; return seed }
  BEGIN {
    seed = 20261220
    # plain words, Windows-1251 words, and words with signs attached
    w = split("the of and to a in is it you that he was for on are with as " \
              "\317\360\350\342\345\362 \354\350\360 \345\361\362\374 " \
              "\344\353\377 \342\373\365\356\344\340 \362\345\352\361\362 " \
              "42 2024 x1 (one) two, three. four! five? six; seven: " \
              "\"eight\" nine-ten \253\361\353\356\342\356\273 \226 \205", word, " ")
    for (i = 0; i < n; i++) {
      count = 2 + next_random() % 11
      line = word[1 + next_random() % length(word)]
      for (j = 1; j < count; j++) line = line " " word[1 + next_random() % length(word)]
      print line
    }
  }' >"$work/lines.txt"
awk -v n="$lines" '
  function next_random() { seed = (seed * 16807) % 2147483647; return seed }
  BEGIN {
    seed = 17
    for (i = 0; i < n; i++) {
      month = next_random() % 16 - 1
      if (month == 0) month = 2
      r = next_random() % 100
      year = r < 90 ? next_random() % 2500 + 1 : (r < 95 ? -(next_random() % 100) : next_random())
      print month " " year
    }
  }' >"$work/pairs.txt"

count_signs='{ print gsub(/[.?!,;:"()-]/, "") }'
days_in_month='
  BEGIN { split("31 28 31 30 31 30 31 31 30 31 30 31", md, " ") }
  {
    m = $1 + 0; y = $2 + 0
    if (m < 1 || m > 12 || y < 1) d = -1
    else if (m == 2) d = 28 + (y % 4 == 0 && (y % 100 != 0 || y % 400 == 0))
    else d = md[m]
    print "Year " $2 " Month " $1 " Days " d
  }'

# The answers: P26 less its hint, its prompts and its answer to the end of
# the input; K17 less its banner, hint, prompts and the line that the end of
# the input ends at its last prompt.
"$p26" <"$work/lines.txt" | tail -n +2 | sed 's/^>//' | sed '$d' >"$work/p26.out"
awk "$count_signs" "$work/lines.txt" >"$work/p26.awk"
"$k17" <"$work/pairs.txt" | tail -n +3 | sed 's/^M,Y = //' | sed '$d' >"$work/k17.out"
awk "$days_in_month" "$work/pairs.txt" >"$work/k17.awk"
cmp "$work/p26.out" "$work/p26.awk" || { echo "P26 and awk answer differently" >&2; exit 1; }
cmp "$work/k17.out" "$work/k17.awk" || { echo "K17 and awk answer differently" >&2; exit 1; }
echo "answers agree: $lines lines for P26, $lines pairs for K17"
if [ -n "$windows_build" ]; then
  wine "$p26_exe" <"$work/lines.txt" | tr -d '\r' | tail -n +2 | sed 's/^>//' | sed '$d' >"$work/p26_exe.out"
  cmp "$work/p26.out" "$work/p26_exe.out" || { echo "P26.exe answers differently" >&2; exit 1; }
  echo "P26.exe answers the same under Wine"
fi

# The five commands run in turn, five rounds, each reading its input from a
# pipe with its output thrown away; each keeps its best wall-clock time, so
# that a moment of load on the machine weighs on all of them alike.
names=(p26 awk_count cat_cat k17 awk_days)
[ -z "$windows_build" ] || names+=(p26_exe copy_exe)
run_one() {
  case $1 in
  p26) cat "$work/lines.txt" | "$p26" ;;
  awk_count) cat "$work/lines.txt" | awk "$count_signs" ;;
  cat_cat) cat "$work/lines.txt" | cat ;;
  k17) cat "$work/pairs.txt" | "$k17" ;;
  awk_days) cat "$work/pairs.txt" | awk "$days_in_month" ;;
  p26_exe) cat "$work/lines.txt" | wine "$p26_exe" ;;
  copy_exe) cat "$work/lines.txt" | wine "$copy_exe" ;;
  esac >/dev/null
}
declare -A best
for _ in 1 2 3 4 5; do
  for name in "${names[@]}"; do
    start=$EPOCHREALTIME
    run_one "$name"
    elapsed=$(awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.3f", b - a }')
    if [ -z "${best[$name]:-}" ] || awk -v a="$elapsed" -v b="${best[$name]}" 'BEGIN { exit !(a < b) }'; then
      best[$name]=$elapsed
    fi
  done
done

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", (b > 0 ? a / b : 0) }'; }
verdict() { awk -v r="$1" -v t="$2" 'BEGIN { print (r <= t ? "within" : "OVER") " target " t }'; }

echo "corpora: $(wc -c <"$work/lines.txt") bytes of lines, $(wc -c <"$work/pairs.txt") bytes of pairs"
if [ "$lines" -lt 2000000 ] || [ "$long_line" -lt 100000000 ]; then
  echo "(a small run: start-up costs weigh on every time; the targets are for the full size)"
fi
p26_time=${best[p26]} awk_time=${best[awk_count]} cat_time=${best[cat_cat]}
k17_time=${best[k17]} k17_awk_time=${best[awk_days]}
printf '%-22s %8s s\n' "P26" "$p26_time" "awk count" "$awk_time" "cat | cat" "$cat_time" \
  "K17" "$k17_time" "awk days" "$k17_awk_time"
r=$(ratio "$p26_time" "$awk_time"); echo "P26 / awk count  = $r  ($(verdict "$r" 0.25))"
r=$(ratio "$p26_time" "$cat_time"); echo "P26 / cat | cat  = $r  ($(verdict "$r" 2))"
r=$(ratio "$k17_time" "$k17_awk_time"); echo "K17 / awk days   = $r  ($(verdict "$r" 0.35))"
if [ -n "$windows_build" ]; then
  printf '%-22s %8s s\n' "P26.exe (Wine)" "${best[p26_exe]}" "copy64k.exe (Wine)" "${best[copy_exe]}"
  echo "P26.exe / copy64k.exe = $(ratio "${best[p26_exe]}" "${best[copy_exe]}")  (both under Wine, piped)"
fi

# Peak memory on one long line.
head -c "$long_line" < <(yes 'Hello, world! (a-b) ' | tr -d '\n') >"$work/long.txt"
printf '\n' >>"$work/long.txt"
peak_kib=$( { /usr/bin/time -f '%M' "$p26" <"$work/long.txt" >/dev/null; } 2>&1 )
r=$(ratio "$((peak_kib * 1024))" "$long_line")
echo "P26 peak memory on a $long_line-byte line: $peak_kib KiB = $r x the line ($(verdict "$r" 3))"
