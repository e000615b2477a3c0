# The Debian package is reproducible: a copy of the sources without .git and
# a git repository of them, in two folders, built with the debian preset at
# two times, in two time zones and with two umasks, give the same bytes, in
# which every time is the release date; the SHA-256 file beside each
# package checks with sha256sum -c. Built with SOURCE_DATE_EPOCH set, the
# package carries that time instead. The package for another processor is
# made the same way by its preset (debian-arm64).
# Usage: bash reproducible_deb_test.sh SOURCE_DIR VERSION [PRESET ARCHITECTURE]
#   (by default the debian preset, for this machine's architecture)
set -eu
source_dir=$1 version=$2 preset=${3:-debian}
deb=p26-k17_$version-1_${4:-$(dpkg --print-architecture)}.deb
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# copy FOLDER: the sources, without their builds and .git, in FOLDER.
copy() {
  mkdir -p "$1"
  tar -C "$source_dir" --exclude=./build --exclude=./.git -cf - . | tar -C "$1" -xf -
}
# build FOLDER: the package made there; its SHA-256 file must check.
build() {
  (cd "$1" && cmake --workflow --preset "$preset" >"$1.log" 2>&1) ||
    { cat "$1.log"; echo "FAILED: the build in $1"; exit 1; }
  (cd "$1/build/$preset" && sha256sum -c --strict "$deb.sha256") ||
    { echo "FAILED: the SHA-256 file in $1"; exit 1; }
}
# times PACKAGE: every time that the package holds, as seconds since the
# epoch, one a line: its ar members' (to the minute, as ar shows them), its
# control files' and its data files'.
times() {
  local package=$1 member
  TZ=UTC ar tv "$package" | while read -r _ _ _ month day clock year _; do
    date -u -d "$month $day $year $clock" +%s
  done
  for member in control.tar.gz data.tar.gz; do
    ar p "$package" "$member" | TZ=UTC tar -tvz --full-time |
      while read -r _ _ _ day clock _; do date -u -d "$day $clock" +%s; done
  done
}
# expect_times PACKAGE WHEN: every time in the package is WHEN, in seconds
# since the epoch, a whole minute.
expect_times() {
  local all
  all=$(times "$1" | sort -u)
  if [ "$all" != "$2" ]; then
    echo "FAILED: times in $1 other than $2: $(tr '\n' ' ' <<<"$all")"
    exit 1
  fi
  echo "ok: every time in the package is $(date -u -d "@$2")"
}

copy "$work/first"
(umask 022 && TZ=UTC build "$work/first")
copy "$work/second copy/elsewhere"
(cd "$work/second copy/elsewhere" && git init -q && git add -A &&
  git -c user.name=test -c user.email=test@example.org commit -qm sources)
sleep 1
(umask 077 && TZ=Asia/Tokyo build "$work/second copy/elsewhere")
first=$work/first/build/$preset/$deb
if cmp "$first" "$work/second copy/elsewhere/build/$preset/$deb"; then
  echo "ok: the same $deb from two builds"
else
  echo "FAILED: two builds gave two different packages"
  exit 1
fi
expect_times "$first" 1797724800  # the release date


copy "$work/third"
(export SOURCE_DATE_EPOCH=1699999980 && build "$work/third")
expect_times "$work/third/build/$preset/$deb" 1699999980
