# Lint: every C++ source and header is as clang-format would write it, and
# clang-tidy, with the checks of .clang-tidy, finds nothing in the sources
# of the build's compile commands. Fails on either.
# Usage: bash lint.sh SOURCE_DIR BUILD_DIR
set -u
source_dir=$(cd "$1" && pwd) build_dir=$(cd "$2" && pwd)
failed=0

mapfile -t sources < <(cd "$source_dir" &&
  find sign_counter calendar testing bench -name '*.cpp' -o -name '*.h' | sort)
if (cd "$source_dir" && clang-format --dry-run --Werror "${sources[@]}"); then
  echo "ok: clang-format would change none of ${#sources[@]} files"
else
  echo "FAILED: clang-format would change the files above"
  failed=1
fi

# No source or header of the programs over 350 lines, so that each can be
# held in the head (tests and fuzz targets are let off).
long=$(cd "$source_dir" && for file in "${sources[@]}"; do
  case "$file" in
    testing/* | bench/* | *_test.cpp | */fuzz/* | */test_models/*) ;;
    *) [ "$(wc -l <"$file")" -le 350 ] || echo "$file: $(wc -l <"$file") lines" ;;
  esac
done)
if [ -z "$long" ]; then
  echo "ok: no source of the programs is over 350 lines"
else
  echo "$long"
  echo "FAILED: sources over 350 lines"
  failed=1
fi

# The project's own sources in the compile commands; headers are checked
# through them.
mapfile -t compiled < <(grep -o '"file": "[^"]*"' "$build_dir/compile_commands.json" |
  sed 's/^"file": "//; s/"$//' | grep "^$source_dir/" | grep -v "^$build_dir/" | sort -u)
if [ ${#compiled[@]} -eq 0 ]; then
  echo "FAILED: no sources in $build_dir/compile_commands.json"
  exit 1
fi
output=$(mktemp)
# The compile commands but those of the tests' emulated build of P26's
# counting (P26_EMULATED_PATHS), whose sources are checked as the programs
# compile them, and whose SIMDe macros are not ours to check.
commands=$(mktemp -d)
trap 'rm -rf "$output" "$commands"' EXIT
/usr/bin/python3 - "$build_dir/compile_commands.json" "$commands/compile_commands.json" <<'PY'
import json, sys
commands = json.load(open(sys.argv[1]))
kept = [c for c in commands if "P26_EMULATED_PATHS" not in c["command"]]
json.dump(kept, open(sys.argv[2], "w"), indent=1)
PY
# The tests, whose GoogleTest macros hold branches of their own, are let off
# the limits on a function's size and complexity.
test_checks=-readability-function-cognitive-complexity,-readability-function-size
is_test() {
  case "$1" in
    */testing/* | *_test.cpp | */fuzz/* | */test_models/*) return 0 ;;
    *) return 1 ;;
  esac
}
programs=() tests=()
for file in "${compiled[@]}"; do
  if is_test "$file"; then tests+=("$file"); else programs+=("$file"); fi
done
status=0
printf '%s\n' "${programs[@]}" |
  xargs -P "$(nproc)" -n 1 clang-tidy -p "$commands" --quiet >"$output" 2>&1 ||
  status=$?
printf '%s\n' "${tests[@]}" |
  xargs -P "$(nproc)" -n 1 clang-tidy -p "$commands" --quiet \
    --checks="$test_checks" >>"$output" 2>&1 || status=$?
report=$(grep -v -E '^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$|^Suppressed [0-9]+ warnings|^Use -header-filter|^Use -system-headers' "$output")
if [ "$status" -eq 0 ] && [ -z "$report" ]; then
  echo "ok: clang-tidy finds nothing in ${#compiled[@]} sources"
else
  echo "$report"
  echo "FAILED: clang-tidy"
  failed=1
fi
exit "$failed"
