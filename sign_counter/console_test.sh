# The built P26 run as a separate process, fed bytes on standard input.
# Usage: bash console_test.sh CONSOLE_CASES LINE_END PROGRAM...
source "$1" "${@:2}"

hint='\xCF\xF3\xF1\xF2\xF3\xFE \xF1\xF2\xF0\xEE\xEA\xF3 \xE4\xEB\xFF \xE2\xFB\xF5\xEE\xE4\xE0\n'

check "sample run" 'Hello, world!\n\n' "$hint>2\n>0\n"
check "empty first line" '\n' "$hint>0\n"
check "lines after the empty one are not answered" 'a.\n \n\nb.\n' "$hint>1\n>0\n>0\n"
check "CR LF line ends" 'a,b;\r\n(c)\r\n\r\nd.\r\n' "$hint>2\n>2\n>0\n"
check "no input" '' "$hint>0\n"
check "last line without a line feed" 'a,b;' "$hint>2\n>0\n"
check "Windows-1251 signs are no signs" '\xAB\x96\x97\x85\xBB\n\n' "$hint>0\n>0\n"
check_unreadable "input that cannot be read" "$hint>0\n"
check_output_gone "output lost" "$(printf 'a,\\n%.0s' {1..100000})"

converse "answers before the rest of a line arrives" \
  'a,b;\n(c' "$hint>2\n>" ')\n\n' "2\n>0\n"

finish
