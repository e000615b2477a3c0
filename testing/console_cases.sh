# Runs a built console program on inputs given as bytes and checks, for each
# case, the exact bytes on standard output, the exit status, an empty standard
# error and an empty working folder. Sourced by a program's test script:
#
#   source console_cases.sh LINE_END PROGRAM [ARG...]
#
# LINE_END is lf, or crlf for a program whose output is in text mode (every
# line feed leaves as CR LF). PROGRAM may be an emulator followed by the
# program. Inputs and outputs are written as printf %b strings, \n for a
# line end. Every run is bounded in time, so a hang fails the case.

set -u
export LC_ALL=C
# A program that has died must fail its case, not end the script on a write.
trap '' PIPE

line_end=$1
shift
program=("$@")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
passed=0
failed=0
limit=30

# The bytes a case expects on standard output.
output_bytes() {
  local text=$1
  if [ "$line_end" = crlf ]; then
    text=${text//\\n/\\r\\n}
  fi
  printf '%b' "$text"
}

show_bytes() {
  od -An -c "$1" | head -n 20
}

# report NAME PROBLEM...: counts the case, and says what went wrong.
report() {
  local name=$1
  shift
  if [ $# -eq 0 ]; then
    passed=$((passed + 1))
    echo "ok: $name"
    return
  fi
  failed=$((failed + 1))
  echo "FAILED: $name: $*"
}

# fresh_run: an empty folder for one run, with an empty working folder in it.
fresh_run() {
  rm -rf "$work/run"
  mkdir -p "$work/run/cwd"
}

# left_behind: what the program left in its working folder.
left_behind() {
  ls -A "$work/run/cwd"
}

# run_case NAME STDIN OUTPUT STATUS: one run with standard input from the
# file or folder STDIN, judged on its output, status, standard error and
# working folder. The run's files are in $work/run.
run_case() {
  local name=$1 stdin=$2 output=$3 want_status=$4
  local run=$work/run
  output_bytes "$output" >"$run/expected"
  (cd "$run/cwd" && exec timeout "$limit" "${program[@]}") \
    <"$stdin" >"$run/out" 2>"$run/err"
  local status=$? problems=()
  [ "$status" -eq "$want_status" ] || problems+=("exit status $status, not $want_status")
  if ! cmp -s "$run/out" "$run/expected"; then
    problems+=("standard output differs")
    echo "  expected:"; show_bytes "$run/expected"
    echo "  got:"; show_bytes "$run/out"
  fi
  [ -s "$run/err" ] && problems+=("standard error: $(head -c 200 "$run/err")")
  [ -z "$(left_behind)" ] || problems+=("left in the working folder: $(left_behind)")
  report "$name" "${problems[@]}"
}

# check NAME INPUT OUTPUT [STATUS]: one run with INPUT on standard input.
check() {
  fresh_run
  printf '%b' "$2" >"$work/run/in"
  run_case "$1" "$work/run/in" "$3" "${4:-0}"
}

# check_unreadable NAME OUTPUT: standard input is a folder, which cannot be
# read; the program must write OUTPUT and end with status 1.
check_unreadable() {
  fresh_run
  mkdir "$work/run/folder"
  run_case "$1" "$work/run/folder" "$2" 1
}

# check_output_gone NAME INPUT: standard output is a pipe whose reader has
# left, with SIGPIPE ignored; the program must end with status 1.
check_output_gone() {
  local name=$1 input=$2
  local run=$work/run
  fresh_run
  printf '%b' "$input" >"$run/in"
  (cd "$run/cwd" && trap '' PIPE && exec timeout "$limit" "${program[@]}") \
    <"$run/in" 2>"$run/err" | head -c 1 >/dev/null
  local status=${PIPESTATUS[0]} problems=()
  [ "$status" -eq 1 ] || problems+=("exit status $status, not 1")
  [ -z "$(left_behind)" ] || problems+=("left in the working folder: $(left_behind)")
  report "$name" "${problems[@]}"
}

# converse NAME SEND ANSWER REST REST_ANSWER: drives the program over pipes
# as another program would. It sends SEND (a line and the start of the next,
# say), must get ANSWER within the time limit while the program still waits
# for the rest, then sends REST, closes the input and must get REST_ANSWER
# and the end of the output.
converse() {
  local name=$1 send=$2 answer=$3 rest=$4 rest_answer=$5
  local run=$work/run
  fresh_run
  mkfifo "$run/to" "$run/from"
  (cd "$run/cwd" && exec timeout "$limit" "${program[@]}") \
    <"$run/to" >"$run/from" 2>"$run/err" &
  local pid=$! to from got rest_got problems=()
  exec {to}>"$run/to" {from}<"$run/from"
  printf '%b' "$send" >&"$to"
  local want
  want=$(output_bytes "$answer"; echo .)
  want=${want%.}
  IFS= read -r -d '' -N "${#want}" -t "$limit" -u "$from" got
  [ "$got" = "$want" ] ||
    problems+=("first answer $(printf %q "$got"), not $(printf %q "$want")")
  printf '%b' "$rest" >&"$to"
  exec {to}>&-
  want=$(output_bytes "$rest_answer"; echo .)
  want=${want%.}
  IFS= read -r -d '' -t "$limit" -u "$from" rest_got
  exec {from}<&-
  [ "$rest_got" = "$want" ] ||
    problems+=("then $(printf %q "$rest_got"), not $(printf %q "$want")")
  wait "$pid"
  local status=$?
  [ "$status" -eq 0 ] || problems+=("exit status $status")
  [ -s "$run/err" ] && problems+=("standard error: $(head -c 200 "$run/err")")
  report "$name" "${problems[@]}"
}

# finish: the closing count; fails the script when a case failed.
finish() {
  echo "$passed passed, $failed failed"
  [ "$failed" -eq 0 ]
}
