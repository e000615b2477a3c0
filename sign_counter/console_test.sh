# The built P26 run as a separate process, fed bytes on standard input.
# Usage: bash console_test.sh CONSOLE_CASES VERSION LINE_END PROGRAM...
version=$2
source "$1" "${@:3}"

# Run once as P26 chooses its counting path, and once for each path named
# in P26_SIMD (P26_PATHS: the paths of this build, as P26's messages list
# them). A path of another processor's build is refused, which is all that
# is checked then; a path that this processor cannot run is refused (status
# 2), and its run skipped: the unit tests hold the processor's questions to
# what the processor reports.
if [ -n "${P26_SIMD:-}" ]; then
  case ", $P26_PATHS, " in
    *", $P26_SIMD, "*) ;;
    *)
      check_arguments "P26_SIMD naming another processor's path" "" 2 \
        "P26: this build has no path '$P26_SIMD' in P26_SIMD; its paths are $P26_PATHS\n"
      finish
      exit
      ;;
  esac
  status=0
  "${program[@]}" </dev/null >/dev/null 2>&1 || status=$?
  if [ "$status" -eq 2 ]; then
    echo "skipped: P26 refuses P26_SIMD=$P26_SIMD here"
    exit 77
  fi
fi

hint='\xCF\xF3\xF1\xF2\xF3\xFE \xF1\xF2\xF0\xEE\xEA\xF3 \xE4\xEB\xFF \xE2\xFB\xF5\xEE\xE4\xE0\n'

check "sample run" 'Hello, world!\n\n' "$hint>2\n>0\n"
check "empty first line" '\n' "$hint>0\n"
check "lines after the empty one are left for the next command" \
  'a.\n \n\nb.\n\n' "$hint>1\n>0\n>0\n" 'b.\n\n'
check "CR LF line ends" 'a,b;\r\n(c)\r\n\r\nd.\r\n' "$hint>2\n>2\n>0\n" 'd.\r\n'
check "no input" '' "$hint>0\n"
check "last line without a line feed" 'a,b;' "$hint>2\n>0\n"
check "Windows-1251 signs are no signs" '\xAB\x96\x97\x85\xBB\n\n' "$hint>0\n>0\n"
check "UTF-8 text" 'Γειά σου, κόσμε; «λέξη»\n你好！（世界）\nx😀😀y\n\n' "$hint>2\n>0\n>0\n>0\n"
lines=$(printf 'a,\\n%.0s' {1..50000})
check "the empty line found after several reads" "${lines}b.\n\nrest\n" \
  "$hint$(printf '>1\\n%.0s' {1..50000})>1\n>0\n" 'rest\n'
if [ "$windows" = yes ]; then
  check "Ctrl+Z ends the text" \
    'a.\n\x1A.\n\n' "$hint>1\n>0\n" '.\n\n'
fi

# The path that P26 takes by default: the last of the build's paths, in the
# order of their ranks, that it runs here.
fastest=
for name in ${P26_PATHS//,/}; do
  P26_SIMD=$name "${program[@]}" </dev/null >/dev/null 2>&1 && fastest=$name
done
slash="" usage_line="Usage: P26 [--help | --version]"
if [ "$windows" = yes ]; then
  slash=$'      /?         the same as --help\n'
  usage_line="Usage: P26 [--help | --version | /?]"
fi
usage="$usage_line
Counts the punctuation signs of each line of standard input.

P26 first writes a hint in Russian that an empty line ends it, in
Windows-1251 on a pipe or a file. It writes the prompt \">\" before each
line it reads and answers the line with the number of the signs
. ? ! , ; : - \" ( ) in it and a line end. The empty line ends P26, and so
does the end of the input; each of them is answered too, with 0.

      --help     display this help and exit
      --version  output version information and exit
${slash}
The first option decides, wherever it stands: \"P26 x.txt --help\" shows
this help, while \"P26 --bogus --help\" is refused, as its first option is
unknown. A word that is no option is refused only when no option is
given. A long option may be shortened to any beginning of its name that
no other option shares, as in --he or --v.

The environment variable P26_SIMD names the path by which P26 counts, to
compare the paths: they change the speed, never the answers. Unset or
empty, it is the fastest path that this processor can run. The paths are:
  $P26_PATHS
On this processor P26 counts by $fastest unless P26_SIMD names another path.

Exit status: 0 when the dialogue has ended, 1 when the input could not
be read or the output could not be written, 2 for a wrong argument or a
P26_SIMD that names no path that this processor can run.
"
usage=${usage//$'\n'/\\n}
check_arguments "--help" "$usage" 0 "" --help
check_arguments "--help after a file name" "$usage" 0 "" file.txt --help
check_arguments "--he, --help shortened" "$usage" 0 "" --he
check_arguments "--version" \
  "P26 (P26 and K17) $version\nCopyright (c) 2026 the P26 and K17 authors.\nLicense: MIT <https://opensource.org/licenses/MIT>.\n" \
  0 "" --version
check_arguments "an unknown option" "" 2 \
  "P26: unrecognized option '--bogus'; try 'P26 --help'\n" --bogus
check_arguments "an option with letters after its name" "" 2 \
  "P26: unrecognized option '--versionx'; try 'P26 --help'\n" --versionx
check_arguments "an argument given to --version" "" 2 \
  "P26: option '--version' doesn't allow an argument; try 'P26 --help'\n" --vers=1
check_arguments "a file name" "" 2 \
  "P26: unexpected argument 'file.txt'; P26 reads standard input only (P26 < FILE); try 'P26 --help'\n" file.txt
if [ "$windows" = yes ]; then
  check_arguments "/?" "$usage" 0 "" '/?'
else
  check_arguments "/? is a file name" "" 2 \
    "P26: unexpected argument '/?'; P26 reads standard input only (P26 < FILE); try 'P26 --help'\n" '/?'
fi
# An argument in a UTF-8 locale, named as set or only by its name (not
# installed here), is quoted as it shows; in the C locale its bytes are
# escaped (\\ is one backslash in what is expected). On Windows the
# command line comes in the ANSI code page, which Wine makes of the locale.
if [ "$windows" = no ]; then
  for locale in C.UTF-8 ru_RU.UTF-8 ru_RU.utf_8; do
    in_locale "$locale" check_arguments "a Cyrillic option in $locale" "" 2 \
      "P26: unrecognized option '--привет'; try 'P26 --help'\n" --привет
  done
  hello='--\\xD0\\xBF\\xD1\\x80\\xD0\\xB8\\xD0\\xB2\\xD0\\xB5\\xD1\\x82'
  check_arguments "a Cyrillic option in the C locale" "" 2 \
    "P26: unrecognized option '$hello'; try 'P26 --help'\n" --привет
fi
if [ -z "${P26_SIMD:-}" ]; then
  P26_SIMD=avx-512 check_arguments "P26_SIMD naming no path" "" 2 \
    "P26: unknown path 'avx-512' in P26_SIMD; the paths are $P26_PATHS\n"
  P26_SIMD="AVX2 " check_arguments "P26_SIMD naming a path but in other letters" "" 2 \
    "P26: unknown path 'AVX2 ' in P26_SIMD; the paths are $P26_PATHS\n"
  P26_SIMD=avx-512 check_arguments "--help before P26_SIMD is looked at" \
    "$usage" 0 "" --help
fi
fresh_run
printf 'a.\n\n0\n' >"$run/in"
run_case "-- ends the options" "$run/in" "$hint>1\n>0\n" 0 "" '0\n' --

check_unreadable "a folder for input" "$hint>" "P26: read error: $folder_read\n"
check_closed_input "input closed" "$hint>" "P26: read error: $closed_read\n"
check_full_disk "a full disk" 'a.\n\n' "P26: write error: No space left on device\n"
check_full_disk "a full disk for --help" '' \
  "P26: write error: No space left on device\n" --help
check_output_gone "output lost" "$lines" "P26: write error: $pipe_write\n" \
  "P26: write error: $pipe_write_too\n"

converse "answers before the rest of a line arrives" \
  'a,b;\n(c' "$hint>2\n>" ')\n\n' "2\n>0\n"

finish
