# Starts or stops Wine's server for the tests' own prefix.
# Usage: bash wine_server.sh start|stop PREFIX
#
# Started from within a test, Wine's server and its background programs would
# inherit that test's output pipe and hold it open after the test has ended,
# so they are started here, once, with no pipe attached. The first start in a
# new prefix also sets the prefix up, which takes a while.
set -eu
export WINEPREFIX=$2 WINEDEBUG=-all
case $1 in
start)
  mkdir -p "$WINEPREFIX"
  # A server left running by a run that was cut short would refuse this one.
  wineserver -k </dev/null >/dev/null 2>&1 || true
  wineserver -p </dev/null >/dev/null 2>&1
  wine cmd /c exit </dev/null >/dev/null 2>&1
  ;;
stop)
  wineserver -k </dev/null >/dev/null 2>&1 || true
  ;;
esac
