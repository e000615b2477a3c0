# Installs a build under a prefix with a space in it, then runs the README's
# line that removes what was installed, exactly as it is written there, from
# a folder laid out as the clone is; no installed file may be left.
# Usage: bash uninstall_test.sh BUILD_DIR README
set -eu
build=$1 readme=$2
line=$(grep -E '^    xargs .*install_manifest\.txt$' "$readme")
[ "$(wc -l <<<"$line")" -eq 1 ] || { echo "FAILED: no single uninstall line in $readme"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix="$work/a prefix/with  blanks"
cmake --install "$build" --prefix "$prefix" >/dev/null
installed=$(find "$prefix" -type f | wc -l)
[ "$installed" -gt 0 ] || { echo "FAILED: nothing was installed"; exit 1; }
mkdir -p "$work/clone/build/release"
cp "$build/install_manifest.txt" "$work/clone/build/release/"
(cd "$work/clone" && bash -c "${line#    }")
left=$(find "$prefix" -type f)
if [ -n "$left" ]; then
  echo "FAILED: left after the README's uninstall line:"
  echo "$left"
  exit 1
fi
echo "ok: the README's uninstall line removed all $installed installed files"
