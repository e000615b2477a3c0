# Holds a program's help, its manual page and the README together where they
# must agree: the options that each lists, the shortened options that each
# shows (which must answer as the options they stand for), the exit
# statuses that each explains, and the environment variables that the page
# has. For P26, given the signs that it counts, spaced, and the names of
# all its paths, the README must also give its signs, its paths and its
# hint as the program has them.
# Usage: bash docs_test.sh README PROGRAM PAGE [SIGNS PATHS]
set -u
readme=$1 program=$2 page=$3
name=$(basename "$program")
failed=0

help=$("$program" --help)
text=$(MANWIDTH=80 man -l "$page" 2>/dev/null)
# The section of the rendered page under a heading, up to the next one.
section() { awk -v h="$1" '/^[A-Z]/ { on = ($0 == h); next } on' <<<"$text"; }
# The README's part on arguments, up to the next heading of any level.
arguments=$(awk '/^#+ / { on = ($0 ~ /^#+ Arguments and exit status$/); next } on' "$readme")

# agree WHAT LIST_A LIST_B: two lists, one item a line, must hold the same.
agree() {
  if [ "$2" = "$3" ] && [ -n "$2" ]; then
    echo "ok: $name: $1"
  else
    echo "FAILED: $name: $1: $(tr '\n' ' ' <<<"$2")versus $(tr '\n' ' ' <<<"$3")"
    failed=1
  fi
}

# The options each lists, and the shortenings of them that each shows
# (--he for --help), which are kept apart.
help_options=$(grep -oE '^ +--[a-z]+' <<<"$help" | tr -d ' ' | sort -u)
# shortenings TEXT: the words in TEXT that begin an option's name and are
# none themselves.
shortenings() {
  local word option
  for word in $(grep -oE -- '--[a-z]+' <<<"$1" | sort -u); do
    for option in $help_options; do
      if [ "$word" != "$option" ] && [ "${option#"$word"}" != "$option" ]; then
        echo "$word"
        break
      fi
    done
  done
}
help_shortenings=$(shortenings "$help")
# The page's options are the tags of its OPTIONS section, each the first
# word of a paragraph; a word of the text may begin a line too.
page_options=$(section OPTIONS |
  awk -v blank=1 'blank && /^ +--[a-z]+( |$)/ { print $1 } { blank = ($0 == "") }' | sort -u)
page_shortenings=$(shortenings "$(section OPTIONS)")
readme_options=$(grep -oE -- '`--[a-z]+`' <<<"$arguments" | tr -d '`' | grep -vx -- -- |
  grep -vxF -e "$(shortenings "$arguments")" | sort -u)
readme_shortenings=$(shortenings "$arguments")
agree "the options of --help and the manual page" "$help_options" "$page_options"
agree "the options of --help and the README" "$help_options" "$readme_options"
agree "the shortened options of --help and the manual page" "$help_shortenings" "$page_shortenings"
agree "the shortened options of --help and the README" "$help_shortenings" "$readme_shortenings"
# Each shortening shown answers as the option it stands for.
for word in $help_shortenings; do
  for option in $help_options; do
    [ "${option#"$word"}" != "$option" ] || continue
    if [ "$("$program" "$word")" = "$("$program" "$option")" ]; then
      echo "ok: $name: $word is $option"
    else
      echo "FAILED: $name: $word answers otherwise than $option"
      failed=1
    fi
  done
done

help_statuses=$(sed -n '/^Exit status:/,$p' <<<"$help" | grep -oE '\b[0-9] (when|for)\b' | cut -c1 | sort -u)
page_statuses=$(section "EXIT STATUS" | grep -oE '^ +[0-9]\b' | tr -d ' ' | sort -u)
readme_statuses=$(grep -oE '^\| [0-9] \|' <<<"$arguments" | tr -dc '0-9\n' | sort -u)
agree "the exit statuses of --help and the manual page" "$help_statuses" "$page_statuses"
agree "the exit statuses of --help and the README" "$help_statuses" "$readme_statuses"

# The environment variables of the page's ENVIRONMENT section, where it has
# one, are named by the help and by the README's part on arguments too.
variable='[A-Z][A-Z0-9]*_[A-Z0-9_]+'
page_variables=$(section ENVIRONMENT | grep -oE "^ +$variable\$" | tr -d ' ' | sort -u)
if [ -n "$page_variables" ]; then
  help_variables=$(grep -oE "\\b$variable\\b" <<<"$help" | sort -u)
  readme_variables=$(grep -oE "\`$variable\`" <<<"$arguments" | tr -d '`' | sort -u)
  agree "the environment variables of --help and the manual page" "$help_variables" "$page_variables"
  agree "the environment variables of --help and the README" "$help_variables" "$readme_variables"
fi

# P26's own texts, which the README spells out: the signs, in backquotes,
# the paths named in its paragraph on them, and the hint, which the program
# writes in Windows-1251 on a pipe.
if [ $# -ge 5 ]; then
  signs=$4 paths=$5
  if grep -qF -- "\`$signs\`" "$readme"; then
    echo "ok: $name: the README's signs"
  else
    echo "FAILED: $name: the README does not give the signs as \`$signs\`"
    failed=1
  fi
  readme_paths=$(awk '/^P26 counts by the fastest of its paths/ { on = 1 } on && /^$/ { exit } on' "$readme" |
    grep -oE '`[a-z][a-z0-9]*`' | tr -d '`' | sort -u)
  agree "the paths of the path list and the README" "$(tr ' ' '\n' <<<"$paths" | sort -u)" "$readme_paths"
  hint=$("$program" </dev/null | head -n 1 | iconv -f WINDOWS-1251 -t UTF-8)
  if [ -n "$hint" ] && grep -qF -- "hint reads \`$hint\`" "$readme"; then
    echo "ok: $name: the README's hint"
  else
    echo "FAILED: $name: the README does not give the hint as \`$hint\`"
    failed=1
  fi
fi
exit "$failed"
