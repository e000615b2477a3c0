# The built K17 run as a separate process, fed bytes on standard input.
# Usage: bash console_test.sh CONSOLE_CASES VERSION LINE_END PROGRAM...
version=$2
source "$1" "${@:3}"

header="K17, Quenlor\n'0' month for exit\n"
prompt='M,Y = '
leap="${prompt}Year 2024 Month 2 Days 29\n"

check "month 0 first" '0\n' "$header$prompt"
check "sample answers" '2 4\n2 100\n11 1\n13 5\n-3 5\n0 1999\n' \
  "$header${prompt}Year 4 Month 2 Days 29\n${prompt}Year 100 Month 2 Days 28\n${prompt}Year 1 Month 11 Days 30\n${prompt}Year 5 Month 13 Days -1\n${prompt}Year 5 Month -3 Days -1\n$prompt" \
  ' 1999\n'
check "a pair on two lines, CR LF" '2\r\n2024\r\n0\r\nrest\r\n' \
  "$header$leap$prompt" 'rest\r\n'
check "comma as separator" '2,2024\n2, 1900\n0\n' \
  "$header$leap${prompt}Year 1900 Month 2 Days 28\n$prompt"
check "no input" '' "$header$prompt\n"
check "end of input after a pair" '12 2147483647' \
  "$header${prompt}Year 2147483647 Month 12 Days 31\n$prompt\n"
if [ "$windows" = yes ]; then
  check "Ctrl+Z ends the text" \
    '2 2024\n\x1A0\n' "$header$leap$prompt\n" '0\n'
fi

check_failure "text that is no number" '2 4\nexit\n0\n' \
  "$header${prompt}Year 4 Month 2 Days 29\n$prompt" \
  "K17: cannot read the month: 'exit' is not a number\n" '\n0\n'
check_failure "a dot between month and year" '2.2024\n' "$header$prompt" \
  "K17: cannot read the year: '.2024' is not a number\n" '\n'
check_failure "a month as a word" 'feb 2024\n' "$header$prompt" \
  "K17: cannot read the month: 'feb' is not a number\n" ' 2024\n'
check_failure "a year too large" '2 2147483648\n0\n' "$header$prompt" \
  "K17: cannot read the year: '2147483648' is out of range\n" '\n0\n'
check "the bounds of the range" '2147483647 -2147483648\n-2147483648 +2147483647\n0\n' \
  "$header${prompt}Year -2147483648 Month 2147483647 Days -1\n${prompt}Year 2147483647 Month -2147483648 Days -1\n$prompt"
check_failure "a month one below the range" '-2147483649 1\n0\n' "$header$prompt" \
  "K17: cannot read the month: '-2147483649' is out of range\n" ' 1\n0\n'
check_failure "a year ten times below the range" '1 -21474836480\n0\n' \
  "$header$prompt" \
  "K17: cannot read the year: '-21474836480' is out of range\n" '\n0\n'

# In a UTF-8 locale, named as set or only by its name (not installed
# here), what was read is quoted as it shows; in the C locale, and on
# Windows from a file or a pipe, its bytes are escaped (\\ is one backslash
# in what is expected).
may='\\xD0\\x9C\\xD0\\xB0\\xD0\\xB9'
shown_may=Май
[ "$windows" = yes ] && shown_may=$may
for locale in C.UTF-8 ru_RU.UTF-8; do
  in_locale "$locale" check_failure "Cyrillic for a month in $locale" 'Май 2024\n' \
    "$header$prompt" "K17: cannot read the month: '$shown_may' is not a number\n" \
    ' 2024\n'
done
check_failure "Cyrillic for a month in the C locale" 'Май 2024\n' \
  "$header$prompt" "K17: cannot read the month: '$may' is not a number\n" \
  ' 2024\n'
# The locale's name as the variables give it: the first of LC_ALL, LC_CTYPE
# and LANG that is set and not empty; where no locale of that name is
# installed (ru_RU and the like here), its encoding after the dot.
while IFS='|' read -r name variables shown; do
  [ "$windows" = yes ] && shown=$may
  with_locale_variables "$variables" check_failure "the locale of $name" \
    'Май 2024\n' "$header$prompt" \
    "K17: cannot read the month: '$shown' is not a number\n" ' 2024\n'
done <<EOF
no variable at all||$may
LANG, UTF-8|LANG=C.UTF-8|$shown_may
LANG, not installed, past an empty LC_ALL and LC_CTYPE|LC_ALL= LC_CTYPE= LANG=ru_RU.UTF-8|$shown_may
LANG, not installed, its encoding spelled utf_8|LANG=ru_RU.utf_8|$shown_may
LC_CTYPE, a name without a dot, before LANG|LC_CTYPE=ru_RU LANG=ru_RU.UTF-8|$may
LC_ALL, not installed, with a modifier, before LANG|LC_ALL=sr_RS.utf8@latin LANG=C|$shown_may
LANG in KOI8-R, not installed|LANG=ru_RU.KOI8-R|$may
EOF
in_locale C.UTF-8 check_failure "a bidirectional control in C.UTF-8" \
  '2 \xE2\x80\xAE1\n' "$header$prompt" \
  "K17: cannot read the year: '\\\\xE2\\\\x80\\\\xAE1' is not a number\n" '\n'
check_failure "a month with no year" '2\n' "$header$prompt" \
  "K17: cannot read the year: the input ended\n"

slash="" usage_line="Usage: K17 [--help | --version]"
if [ "$windows" = yes ]; then
  slash=$'      /?         the same as --help\n'
  usage_line="Usage: K17 [--help | --version | /?]"
fi
usage="$usage_line
Tells how many days a month has, by the Gregorian calendar from year 1 on.

K17 prompts \"M,Y = \" for a month and a year, whole numbers in the signed
32-bit range, separated by white space or a comma, and answers each pair
with \"Year Y Month M Days D\"; D is -1 for a pair that names no month.
Month 0 ends K17; so does the end of the input at the prompt.

      --help     display this help and exit
      --version  output version information and exit
${slash}
The first option decides, wherever it stands: \"K17 x.txt --help\" shows
this help, while \"K17 --bogus --help\" is refused, as its first option is
unknown. A word that is no option is refused only when no option is
given. A long option may be shortened to any beginning of its name that
no other option shares, as in --he or --v.

Exit status: 0 when the dialogue has ended, 1 when the input could not be
read, the output could not be written, or the input holds what is no
number or out of range where a month or a year is due or ends after a
month, 2 for a wrong argument.
"
usage=${usage//$'\n'/\\n}
check_arguments "--help" "$usage" 0 "" --help
check_arguments "--he, --help shortened" "$usage" 0 "" --he
check_arguments "--version" \
  "K17 (P26 and K17) $version\nCopyright (c) 2026 the P26 and K17 authors.\nLicense: MIT <https://opensource.org/licenses/MIT>.\n" \
  0 "" --version
check_arguments "an unknown option" "" 2 \
  "K17: unrecognized option '-x'; try 'K17 --help'\n" -x
check_arguments "an option with letters after its name" "" 2 \
  "K17: unrecognized option '--versionx'; try 'K17 --help'\n" --versionx
check_arguments "an argument given to --help" "" 2 \
  "K17: option '--help' doesn't allow an argument; try 'K17 --help'\n" --help=x
check_arguments "an argument with '=' in it given to --help" "" 2 \
  "K17: option '--help' doesn't allow an argument; try 'K17 --help'\n" --help=a=b
check_arguments "a file name" "" 2 \
  "K17: unexpected argument 'pairs.txt'; K17 reads standard input only (K17 < FILE); try 'K17 --help'\n" pairs.txt
if [ "$windows" = yes ]; then
  check_arguments "/?" "$usage" 0 "" '/?'
fi

check_unreadable "a folder for input" "$header$prompt" "K17: read error: $folder_read\n"
check_closed_input "input closed" "$header$prompt" "K17: read error: $closed_read\n"
check_full_disk "a full disk" '2 4\n0\n' "K17: write error: No space left on device\n"
check_full_disk "a full disk for --version" '' \
  "K17: write error: No space left on device\n" --version
check_full_disk_from_pipe "a full disk, from a pipe" '1,2024\n0\n' \
  "K17: write error: No space left on device\n"
if [ "$windows" = no ]; then
  # The first flush comes at the end of the file, after the month 3 and
  # before its year: what fails there is the write, not the input, which
  # the dialogue never reads to its end.
  pairs="$(printf '2 4\\n%.0s' {1..60})"
  check_file_limit "a file that cannot grow, at the wait before a year" \
    "${pairs}3" \
    "$header$(printf "${prompt}Year 4 Month 2 Days 29\\n%.0s" {1..60})$prompt" \
    "K17: write error: File too large\n"
  # The same after a sign, which the failure cuts off from the rest of the
  # number: no message about what was read of it.
  check_file_limit "a file that cannot grow, at the wait after a sign" \
    "${pairs}-" \
    "$header$(printf "${prompt}Year 4 Month 2 Days 29\\n%.0s" {1..60})$prompt" \
    "K17: write error: File too large\n"
fi
check_output_gone "output lost" "$(printf '2 4\\n%.0s' {1..20000})" \
  "K17: write error: $pipe_write\n" \
  "K17: write error: $pipe_write_too\n"

converse "answers before the rest of a number arrives" \
  '2 4\n1' "$header${prompt}Year 4 Month 2 Days 29\n$prompt" \
  '1 1\n0\n' "Year 1 Month 11 Days 30\n$prompt"

finish
