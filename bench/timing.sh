# shellcheck shell=bash
# The timing that the benchmarks share, sourced by each of them.

# Runs each of the runs given in turn, ROUNDS times, as run_one RUN (a run's
# words are its arguments), and keeps its best wall-clock time in best[RUN],
# an array that it makes anew, so that a moment of load on the machine
# weighs on all alike. After each round it calls after_round ROUND, where
# the caller has defined one.
time_rounds() {
  local rounds=$1 round run start elapsed
  shift
  declare -gA best=()
  for round in $(seq "$rounds"); do
    for run in "$@"; do
      start=$EPOCHREALTIME
      # shellcheck disable=SC2086
      run_one $run
      elapsed=$(awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.4f", b - a }')
      if [ -z "${best[$run]:-}" ] || awk -v a="$elapsed" -v b="${best[$run]}" 'BEGIN { exit !(a < b) }'; then
        best[$run]=$elapsed
      fi
    done
    if declare -F after_round >/dev/null; then
      after_round "$round"
    fi
  done
}

# A over B to two places (0 where B is 0), and A plus B, in seconds.
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }
floor() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.4f", a + b }'; }
