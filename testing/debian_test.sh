# The Debian package, made as the debian preset makes it, in a folder of its
# own: lintian finds nothing to report, it holds exactly the files a Debian
# user expects, with the copyright file in Debian's machine-readable form,
# and the programs it holds run.
# Usage: bash debian_test.sh SOURCE_DIR VERSION
set -u
source_dir=$1 version=$2
deb=p26-k17_$version-1_$(dpkg --print-architecture).deb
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
  cmake --preset debian -S "$source_dir" -B "$work/build" &&
    cmake --build "$work/build" -j 4 &&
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
check "the package's name, section and dependencies" \
  grep -qzE 'Package: p26-k17.*Section: utils' <(dpkg-deb -f "$package" Package Section)
check "dependencies found by dpkg-shlibdeps" \
  grep -q '^libc6 ' <(dpkg-deb -f "$package" Depends | tr ',' '\n' | sed 's/^ //')

dpkg-deb -x "$package" "$work/root"
check "a machine-readable copyright file" \
  grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
  "$work/root/usr/share/doc/p26-k17/copyright"
check "the changelog names this version" \
  grep -q "^p26-k17 ($version-1) " <(gzip -dc "$work/root/usr/share/doc/p26-k17/changelog.Debian.gz")
for program in P26 K17; do
  check "$program.1.gz is a manual page" \
    grep -q "^\.TH $program 1" <(gzip -dc "$work/root/usr/share/man/man1/$program.1.gz")
  check "$program runs from the package" \
    grep -q "^$program (P26 and K17) $version\$" <("$work/root/usr/bin/$program" --version)
done
exit "$failed"
