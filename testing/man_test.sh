# Checks manual pages: groff finds nothing to warn of, with every warning
# asked for, and man renders each with its name and sections.
# Usage: bash man_test.sh PAGE...
set -u
failed=0
for page in "$@"; do
  name=$(basename "$page" .1)
  warnings=$(groff -ww -z -man "$page" 2>&1)
  text=$(MANWIDTH=80 man -l "$page" 2>&1)
  problems=()
  [ -z "$warnings" ] || problems+=("groff warns: $warnings")
  for heading in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" EXAMPLES; do
    grep -qx "$heading" <<<"$text" || problems+=("no $heading")
  done
  grep -q "^ *$name - " <<<"$text" || problems+=("no line naming $name")
  if [ ${#problems[@]} -eq 0 ]; then
    echo "ok: $page"
  else
    echo "FAILED: $page: ${problems[*]}"
    failed=1
  fi
done
exit "$failed"
