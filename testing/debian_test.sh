# The Debian package, made as its preset makes it, in a folder of its own:
# lintian finds nothing to report, it holds exactly the files a Debian user
# expects, with the copyright file in Debian's machine-readable form, it is
# for its architecture and depends on that architecture's own libraries,
# and the programs it holds, unpacked with dpkg-deb -x, answer as they must.
# A package for another processor (the debian-arm64 preset) is given with
# the emulator that runs its programs here.
# Usage: bash debian_test.sh SOURCE_DIR VERSION [PRESET ARCHITECTURE [EMULATOR...]]
#   (by default the debian preset, for this machine's architecture)
set -u
source_dir=$1 version=$2 preset=${3:-debian}
architecture=${4:-$(dpkg --print-architecture)}
emulator=("${@:5}")
deb=p26-k17_$version-1_$architecture.deb
export LC_ALL=C
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
check() {  # check WHAT COMMAND...: the command must succeed
  local what=$1
  shift
  if "$@"; then
    echo "ok: $what"
  else
    echo "FAILED: $what"
    failed=1
  fi
}

{
  cmake --preset "$preset" -S "$source_dir" -B "$work/build" &&
    cmake --build "$work/build" &&
    cpack --config "$work/build/CPackConfig.cmake" -B "$work/out"
} >"$work/log" 2>&1 || { cat "$work/log"; echo "FAILED: the package could not be made"; exit 1; }
package=$work/out/$deb
[ -f "$package" ] || { ls "$work/out"; echo "FAILED: no $deb"; exit 1; }

check "lintian reports nothing" lintian --fail-on error,warning "$package"
expected="./usr/bin/K17
./usr/bin/P26
./usr/share/doc/p26-k17/changelog.Debian.gz
./usr/share/doc/p26-k17/copyright
./usr/share/lintian/overrides/p26-k17
./usr/share/man/man1/K17.1.gz
./usr/share/man/man1/P26.1.gz"
files=$(dpkg-deb -c "$package" | awk '$1 !~ /^d/ { print $6 }' | sort)
check "the files of the package" test "$files" = "$expected"
[ "$files" = "$expected" ] || echo "$files"
check "the package's name, section and architecture" \
  grep -qzE "Package: p26-k17.*Section: utils.*Architecture: $architecture" \
  <(dpkg-deb -f "$package" Package Section Architecture)

# The dependencies, as dpkg-shlibdeps found them: the C library, GCC's
# runtime and the C++ library, each by the name of its package for this
# architecture (no cross package, no architecture after a colon) and with a
# least version; libc6's at least the newest GLIBC_ version that the
# programs take.
depends=$(dpkg-deb -f "$package" Depends)
names=$(tr ',' '\n' <<<"$depends" | sed 's/^ //; s/ (>= [^)]*)$//' | sort | tr '\n' ' ')
check "dependencies on this architecture's libc6, libgcc-s1 and libstdc++6: $depends" \
  test "$names" = "libc6 libgcc-s1 libstdc++6 "
check "every dependency with a least version" \
  test "$(tr ',' '\n' <<<"$depends" | grep -vc ' (>= [^)]*)$')" -eq 0

dpkg-deb -x "$package" "$work/root"
glibc=$(for program in P26 K17; do readelf -V --wide "$work/root/usr/bin/$program"; done |
  grep -oE 'Name: GLIBC_[0-9.]+' | sed 's/.*GLIBC_//' | sort -uV | tail -n 1)
libc6=$(tr ',' '\n' <<<"$depends" | sed -n 's/^ *libc6 (>= \([^)]*\))$/\1/p')
check "libc6 (>= $libc6) has GLIBC_$glibc, the newest that the programs take" \
  dpkg --compare-versions "$libc6" ge "$glibc"

check "a machine-readable copyright file" \
  grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
  "$work/root/usr/share/doc/p26-k17/copyright"
check "the changelog names this version" \
  grep -q "^p26-k17 ($version-1) " <(gzip -dc "$work/root/usr/share/doc/p26-k17/changelog.Debian.gz")
for program in P26 K17; do
  check "$program.1.gz is a manual page" \
    grep -q "^\.TH $program 1" <(gzip -dc "$work/root/usr/share/man/man1/$program.1.gz")
done

# answers WHAT INPUT OUTPUT PROGRAM [ARG...]: the packaged PROGRAM, given
# INPUT (printf %b) on standard input, in an empty folder, writes exactly
# OUTPUT (printf %b), nothing on standard error and nothing in the folder,
# and ends with status 0, within 30 seconds.
answers() {
  local what=$1 input=$2 output=$3 program=$4 status=0
  shift 4
  rm -rf "$work/run" && mkdir -p "$work/run/cwd"
  printf '%b' "$input" >"$work/run/in"
  printf '%b' "$output" >"$work/run/expected"
  (cd "$work/run/cwd" &&
    exec timeout 30 "${emulator[@]}" "$work/root/usr/bin/$program" "$@") \
    <"$work/run/in" >"$work/run/out" 2>"$work/run/err" || status=$?
  local problems=()
  cmp -s "$work/run/out" "$work/run/expected" ||
    problems+=("standard output $(od -An -c "$work/run/out" | head -n 5)")
  [ ! -s "$work/run/err" ] || problems+=("standard error $(cat "$work/run/err")")
  [ "$status" -eq 0 ] || problems+=("exit status $status")
  [ -z "$(ls -A "$work/run/cwd")" ] || problems+=("left in its folder: $(ls -A "$work/run/cwd")")
  if [ ${#problems[@]} -eq 0 ]; then
    echo "ok: the packaged $program: $what"
  else
    echo "FAILED: the packaged $program: $what: ${problems[*]}"
    failed=1
  fi
}
hint='\xCF\xF3\xF1\xF2\xF3\xFE \xF1\xF2\xF0\xEE\xEA\xF3 \xE4\xEB\xFF \xE2\xFB\xF5\xEE\xE4\xE0\n'
licence="Copyright (c) 2026 the P26 and K17 authors.\nLicense: MIT <https://opensource.org/licenses/MIT>.\n"
answers "lines until the empty one" 'Hello, world!\n(a-b)\n\nleft\n' "$hint>2\n>3\n>0\n" P26
answers "the end of the input" 'a,b;' "$hint>2\n>0\n" P26
answers "--version" '' "P26 (P26 and K17) $version\n$licence" P26 --version
answers "pairs until month 0" '2 2024\n2,1900\n13 1\n0\n' \
  "K17, Quenlor\n'0' month for exit\nM,Y = Year 2024 Month 2 Days 29\nM,Y = Year 1900 Month 2 Days 28\nM,Y = Year 1 Month 13 Days -1\nM,Y = " K17
answers "--version" '' "K17 (P26 and K17) $version\n$licence" K17 --version
exit "$failed"
