# The built K17 run as a separate process, fed bytes on standard input.
# Usage: bash console_test.sh CONSOLE_CASES LINE_END PROGRAM...
source "$1" "${@:2}"

header="K17, Quenlor\n'0' month for exit\n"
prompt='M,Y = '

check "month 0 first" '0\n' "$header$prompt"
check "sample answers" '2 4\n2 100\n11 1\n13 5\n-3 5\n0 1999\n' \
  "$header${prompt}Year 4 Month 2 Days 29\n${prompt}Year 100 Month 2 Days 28\n${prompt}Year 1 Month 11 Days 30\n${prompt}Year 5 Month 13 Days -1\n${prompt}Year 5 Month -3 Days -1\n$prompt"
check "a pair on two lines, CR LF" '2\r\n2024\r\n0\r\n' \
  "$header${prompt}Year 2024 Month 2 Days 29\n$prompt"
check "comma as separator" '2,2024\n2, 1900\n0\n' \
  "$header${prompt}Year 2024 Month 2 Days 29\n${prompt}Year 1900 Month 2 Days 28\n$prompt"
check "no input" '' "$header$prompt"
check "end of input after a pair" '12 2147483647' \
  "$header${prompt}Year 2147483647 Month 12 Days 31\n$prompt"
check "text that is no number" '2 4\nexit\n0\n' \
  "$header${prompt}Year 4 Month 2 Days 29\n$prompt"
check "a year too large" '2 2147483648\n0\n' "$header$prompt"
check_unreadable "input that cannot be read" "$header$prompt"
check_output_gone "output lost" "$(printf '2 4\\n%.0s' {1..20000})"

converse "answers before the rest of a number arrives" \
  '2 4\n1' "$header${prompt}Year 4 Month 2 Days 29\n$prompt" \
  '1 1\n0\n' "Year 1 Month 11 Days 30\n$prompt"

finish
