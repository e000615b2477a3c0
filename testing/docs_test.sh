# Holds a program's help, its manual page and the README together where they
# must agree: the options that each lists, and the exit statuses that each
# explains.
# Usage: bash docs_test.sh README PROGRAM PAGE
set -u
readme=$1 program=$2 page=$3
name=$(basename "$program")
failed=0

help=$("$program" --help)
text=$(MANWIDTH=80 man -l "$page" 2>/dev/null)
# The section of the rendered page under a heading, up to the next one.
section() { awk -v h="$1" '/^[A-Z]/ { on = ($0 == h); next } on' <<<"$text"; }
# The README's part on arguments, up to the next heading.
arguments=$(awk '/^## / { on = ($0 == "## Arguments and exit status"); next } on' "$readme")

# agree WHAT LIST_A LIST_B: two lists, one item a line, must hold the same.
agree() {
  if [ "$2" = "$3" ] && [ -n "$2" ]; then
    echo "ok: $name: $1"
  else
    echo "FAILED: $name: $1: $(tr '\n' ' ' <<<"$2")versus $(tr '\n' ' ' <<<"$3")"
    failed=1
  fi
}

help_options=$(grep -oE '^ +--[a-z]+' <<<"$help" | tr -d ' ' | sort -u)
page_options=$(section OPTIONS | grep -oE '^ +--[a-z]+' | tr -d ' ' | sort -u)
readme_options=$(grep -oE -- '`--[a-z]+`' <<<"$arguments" | tr -d '`' | grep -vx -- -- | sort -u)
agree "the options of --help and the manual page" "$help_options" "$page_options"
agree "the options of --help and the README" "$help_options" "$readme_options"

help_statuses=$(sed -n '/^Exit status:/,$p' <<<"$help" | grep -oE '\b[0-9] (when|for)\b' | cut -c1 | sort -u)
page_statuses=$(section "EXIT STATUS" | grep -oE '^ +[0-9]\b' | tr -d ' ' | sort -u)
readme_statuses=$(grep -oE '^\| [0-9] \|' <<<"$arguments" | tr -dc '0-9\n' | sort -u)
agree "the exit statuses of --help and the manual page" "$help_statuses" "$page_statuses"
agree "the exit statuses of --help and the README" "$help_statuses" "$readme_statuses"
exit "$failed"
