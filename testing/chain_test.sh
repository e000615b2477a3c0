# P26 and K17 one after the other on one file given as standard input, as
# in `{ P26; K17; } < file`: each must leave the file just past what it used,
# so that the next finds the rest. Through a pipe, which cannot be given
# back what was read ahead, the first program's answers are the same.
# Usage: bash chain_test.sh CONSOLE_CASES LINE_END P26... -- K17...
source "$1" "$2" true
shift 2
p26=() k17=()
while [ "$1" != -- ]; do p26+=("$1"); shift; done
shift
k17=("$@")

hint='\xCF\xF3\xF1\xF2\xF3\xFE \xF1\xF2\xF0\xEE\xEA\xF3 \xE4\xEB\xFF \xE2\xFB\xF5\xEE\xE4\xE0\n'
header="K17, Quenlor\n'0' month for exit\n"
leap="M,Y = Year 2024 Month 2 Days 29\n"

# chain NAME INPUT OUTPUT FIRST SECOND: the commands FIRST and SECOND (p26,
# k17 or cat) run in turn on INPUT as a file; together they must write
# OUTPUT.
chain() {
  local name=$1 first=$4 second=$5
  fresh_run
  printf '%b' "$2" >"$run/in"
  (cd "$run/cwd" && run_program "$first" && run_program "$second") \
    <"$run/in" >"$run/out" 2>"$run/err"
  local status=$?
  expect_output "$run/out" "$3"
  judge "$name" "$status" 0 ""
}

run_program() {
  case $1 in
  p26) timeout "$limit" "${p26[@]}" ;;
  k17) timeout "$limit" "${k17[@]}" ;;
  cat) cat ;;
  esac
}

pairs='2 2024\n0\n'
chain "P26, then K17" "a,b.\n\n$pairs" "$hint>2\n>0\n$header${leap}M,Y = " p26 k17
chain "K17, then P26" "$pairs""a,b.\n\n" "$header${leap}M,Y = $hint>2\n>0\n" k17 p26
chain "K17 with CR LF, then P26" "2 2024\r\n0\r\na,b.\r\n\r\n" \
  "$header${leap}M,Y = $hint>2\n>0\n" k17 p26
# (The rest has no line end, which cat would not turn into CR LF.)
chain "P26, then cat" "a.\n\nrest" "$hint>1\n>0\nrest" p26 cat
chain "K17, then cat" "0\nrest" "${header}M,Y = rest" k17 cat

# Through a pipe the answers are those of the file.
fresh_run
printf 'a,b.\n\n2 2024\n0\n' | (cd "$run/cwd" && timeout "$limit" "${p26[@]}") \
  >"$run/out" 2>"$run/err"
status=$?
expect_output "$run/out" "$hint>2\n>0\n"
judge "P26 on a pipe" "$status" 0 ""

finish
