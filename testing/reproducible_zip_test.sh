# The Windows ZIP is reproducible: two copies of the sources, without .git,
# in two folders, built with the windows-zip preset at two times and in two
# time zones, give the same bytes, and the SHA-256 file beside each ZIP
# checks with sha256sum -c.
# Usage: bash reproducible_zip_test.sh SOURCE_DIR VERSION
set -eu
source_dir=$1 version=$2
zip=P26-K17-$version-win32.zip
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
build() {
  local copy=$1
  mkdir -p "$copy"
  tar -C "$source_dir" --exclude=./build --exclude=./.git -cf - . | tar -C "$copy" -xf -
  (cd "$copy" && cmake --workflow --preset windows-zip >"$copy.log" 2>&1) ||
    { cat "$copy.log"; echo "FAILED: the build in $copy"; exit 1; }
  (cd "$copy/build/windows-zip" && sha256sum -c --strict "$zip.sha256") ||
    { echo "FAILED: the SHA-256 file in $copy"; exit 1; }
}
TZ=UTC build "$work/first"
TZ=Asia/Tokyo build "$work/second copy/elsewhere"
if cmp "$work/first/build/windows-zip/$zip" "$work/second copy/elsewhere/build/windows-zip/$zip"; then
  echo "ok: the same $zip from two builds"
else
  echo "FAILED: two builds gave two different ZIPs"
  exit 1
fi
