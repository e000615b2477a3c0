# Runs a built console program on inputs given as bytes and checks, for each
# case, the exact bytes on standard output and standard error, the exit
# status, an empty working folder, and what the program left of a file
# given as its standard input for the command run after it. Sourced by a
# program's test script:
#
#   source console_cases.sh LINE_END PROGRAM [ARG...]
#
# LINE_END is lf, or crlf for a Windows program, whose output is in text
# mode (every line feed leaves as CR LF). PROGRAM may be an emulator followed
# by the program. Inputs and outputs are written as printf %b strings, \n
# for a line end. Every run is bounded in time, so a hang fails the case.

set -u
export LC_ALL=C
# A program that has died must fail its case, not end the script on a write.
trap '' PIPE

line_end=$1
shift
program=("$@")
windows=$([ "$line_end" = crlf ] && echo yes || echo no)
# What the system says of a read from a folder and from a closed standard
# input, and of a write to a pipe whose reader has left.
if [ "$windows" = yes ]; then
  folder_read="Invalid argument" closed_read="Invalid argument"
  # Which of the two depends on when the reader left, under Wine.
  pipe_write="Invalid argument" pipe_write_too="Bad file descriptor"
else
  folder_read="Is a directory" closed_read="Bad file descriptor"
  pipe_write="Broken pipe" pipe_write_too="Broken pipe"
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
passed=0
failed=0
limit=30

# The bytes a case expects on standard output or standard error.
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

shown() {
  printf %q "$(cat "$1")"
}

# fresh_run: an empty folder for one run, with an empty working folder in
# it, where the run's files go.
fresh_run() {
  run=$work/run
  rm -rf "$run"
  mkdir -p "$run/cwd"
  problems=()
}

# start [ARG...]: the program, with ARG..., in the run's working folder,
# bounded in time.
start() {
  (cd "$run/cwd" && exec timeout "$limit" "${program[@]}" "$@")
}

# judge NAME STATUS WANT_STATUS ERRORS: counts the case. Beside what the
# case found already (in problems), the run must have ended with
# WANT_STATUS, written exactly ERRORS on standard error ($run/err) and left
# nothing in its working folder.
judge() {
  local name=$1 status=$2 want_status=$3
  output_bytes "$4" >"$run/expected_errors"
  [ "$status" -eq "$want_status" ] || problems+=("exit status $status, not $want_status")
  cmp -s "$run/err" "$run/expected_errors" ||
    problems+=("standard error $(shown "$run/err"), not $(shown "$run/expected_errors")")
  local left
  left=$(ls -A "$run/cwd")
  [ -z "$left" ] || problems+=("left in the working folder: $left")
  if [ ${#problems[@]} -eq 0 ]; then
    passed=$((passed + 1))
    echo "ok: $name"
  else
    failed=$((failed + 1))
    echo "FAILED: $name: ${problems[*]}"
  fi
}

# expect_output FILE OUTPUT: the run's standard output, in FILE, must be
# exactly OUTPUT.
expect_output() {
  output_bytes "$2" >"$run/expected"
  cmp -s "$1" "$run/expected" && return
  problems+=("standard output differs")
  echo "  expected:"; show_bytes "$run/expected"
  echo "  got:"; show_bytes "$1"
}

# run_case NAME STDIN OUTPUT STATUS ERRORS REST [ARG...]: one run, with the
# arguments ARG..., with standard input from the file or folder STDIN,
# judged on its output, status, standard error and working folder, and on
# REST, what a command run next on the same standard input finds there (not
# looked at when REST is -).
run_case() {
  local name=$1 stdin=$2 output=$3 want_status=$4 errors=$5 rest=$6
  shift 6
  local status
  {
    start "$@" >"$run/out" 2>"$run/err"
    status=$?
    [ "$rest" = - ] || cat >"$run/rest"
  } <"$stdin"
  expect_output "$run/out" "$output"
  if [ "$rest" != - ]; then
    printf '%b' "$rest" >"$run/expected_rest"
    cmp -s "$run/rest" "$run/expected_rest" ||
      problems+=("left for the next command $(shown "$run/rest"), not $(shown "$run/expected_rest")")
  fi
  judge "$name" "$status" "$want_status" "$errors"
}

# check NAME INPUT OUTPUT [REST]: one run with INPUT on standard input,
# which must end with status 0 and leave REST (by default nothing) of the
# input to the command after it.
check() {
  fresh_run
  printf '%b' "$2" >"$run/in"
  run_case "$1" "$run/in" "$3" 0 "" "${4:-}"
}

# check_failure NAME INPUT OUTPUT ERRORS [REST]: the same for a run that
# must fail, with status 1 and ERRORS on standard error.
check_failure() {
  fresh_run
  printf '%b' "$2" >"$run/in"
  run_case "$1" "$run/in" "$3" 1 "$4" "${5:-}"
}

# check_arguments NAME OUTPUT STATUS ERRORS ARG...: a run with the arguments
# ARG..., which must leave all of its standard input unread.
check_arguments() {
  local name=$1 output=$2 status=$3 errors=$4
  shift 4
  fresh_run
  printf 'a.\n\n0\n' >"$run/in"
  run_case "$name" "$run/in" "$output" "$status" "$errors" 'a.\n\n0\n' "$@"
}

# check_unreadable NAME OUTPUT ERRORS: standard input is a folder, which
# cannot be read; the program must write OUTPUT and ERRORS and end with
# status 1.
check_unreadable() {
  fresh_run
  mkdir "$run/folder"
  run_case "$1" "$run/folder" "$2" 1 "$3" -
}

# check_closed_input NAME OUTPUT ERRORS: the same with standard input
# closed.
check_closed_input() {
  fresh_run
  start <&- >"$run/out" 2>"$run/err"
  local status=$?
  expect_output "$run/out" "$2"
  judge "$1" "$status" 1 "$3"
}

# check_full_disk NAME INPUT ERRORS [ARG...]: standard output is /dev/full,
# where no write succeeds; the program must say ERRORS and end with status 1.
check_full_disk() {
  local name=$1 errors=$3
  fresh_run
  printf '%b' "$2" >"$run/in"
  shift 3
  start "$@" <"$run/in" >/dev/full 2>"$run/err"
  judge "$name" $? 1 "$errors"
}

# check_full_disk_from_pipe NAME INPUT ERRORS: the same with INPUT from a
# pipe, whose reads may wait, so that the program flushes before each.
check_full_disk_from_pipe() {
  fresh_run
  printf '%b' "$2" | start >/dev/full 2>"$run/err"
  judge "$1" "${PIPESTATUS[1]}" 1 "$3"
}

# check_file_limit NAME INPUT OUTPUT ERRORS: standard output is a file that
# may grow to 1024 bytes only (ulimit -f 1, with SIGXFSZ ignored), where a
# write past them fails; the program must write the first 1024 bytes of
# OUTPUT, say ERRORS and end with status 1.
check_file_limit() {
  local name=$1 errors=$4
  fresh_run
  printf '%b' "$2" >"$run/in"
  (trap '' XFSZ && ulimit -f 1 && start) <"$run/in" >"$run/out" 2>"$run/err"
  local status=$?
  # A coverage build's counters, which it writes as it ends, cannot grow
  # either; what gcov says of them is not the program's.
  sed -i '/^libgcov profiling error:/d' "$run/err"
  output_bytes "$3" | head -c 1024 >"$run/expected"
  cmp -s "$run/out" "$run/expected" || problems+=("standard output differs")
  judge "$name" "$status" 1 "$errors"
}

# check_output_gone NAME INPUT ERRORS [ERRORS...]: standard output is a pipe
# whose reader has left, with SIGPIPE ignored; the program must say one of
# the ERRORS and end with status 1.
check_output_gone() {
  local name=$1 input=$2
  shift 2
  fresh_run
  printf '%b' "$input" >"$run/in"
  (trap '' PIPE && start) <"$run/in" 2>"$run/err" | head -c 1 >/dev/null
  local status=${PIPESTATUS[0]} errors=$1
  for errors in "$@"; do
    output_bytes "$errors" | cmp -s - "$run/err" && break
  done
  judge "$name" "$status" 1 "$errors"
}

# converse NAME SEND ANSWER REST REST_ANSWER: drives the program over pipes
# as another program would. It sends SEND (a line and the start of the next,
# say), must get ANSWER within the time limit while the program still waits
# for the rest, then sends REST, closes the input and must get REST_ANSWER
# and the end of the output.
converse() {
  local name=$1 send=$2 answer=$3 rest=$4 rest_answer=$5
  fresh_run
  mkfifo "$run/to" "$run/from"
  start <"$run/to" >"$run/from" 2>"$run/err" &
  local pid=$! to from got rest_got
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
  judge "$name" $? 0 ""
}

# in_locale LOCALE CHECK [ARG...]: runs CHECK with the program started in
# the locale LOCALE (LC_ALL), which need not be installed here.
in_locale() {
  local saved=("${program[@]}")
  program=(env "LC_ALL=$1" "${saved[@]}")
  shift
  "$@"
  program=("${saved[@]}")
}

# with_locale_variables VARIABLES CHECK [ARG...]: runs CHECK with the program
# started with LC_ALL, LC_CTYPE and LANG unset, but for those that VARIABLES
# sets: NAME=VALUE words, as many as it holds, a VALUE perhaps empty.
with_locale_variables() {
  local saved=("${program[@]}") variables=()
  read -r -a variables <<<"$1"
  program=(env -u LC_ALL -u LC_CTYPE -u LANG "${variables[@]}" "${saved[@]}")
  shift
  "$@"
  program=("${saved[@]}")
}

# finish: the closing count; fails the script when a case failed.
finish() {
  echo "$passed passed, $failed failed"
  [ "$failed" -eq 0 ]
}
