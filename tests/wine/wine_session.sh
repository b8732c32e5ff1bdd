#!/bin/sh
# Starts or stops the Wine session of one prefix for the Windows tests.
#
#   wine_session.sh start PREFIX   the server (kept running) and Wine's background programs,
#                                  with their output sent elsewhere, so that none of them
#                                  holds the test runner's output pipe
#   wine_session.sh stop PREFIX    the server and everything it runs
set -eu
action="$1"
WINEPREFIX="$2"
export WINEPREFIX WINEDEBUG=-all
wineserver="$(command -v wineserver || echo /usr/lib/wine/wineserver)"

case "$action" in
  start)
    mkdir -p "$WINEPREFIX"
    "$wineserver" -p </dev/null >/dev/null 2>&1
    # The first program creates the prefix and starts Wine's services; a throwaway one
    # does that here, so the tests themselves start quickly and end cleanly.
    wine cmd /c exit </dev/null >/dev/null 2>&1
    ;;
  stop)
    "$wineserver" -k </dev/null >/dev/null 2>&1 || true
    "$wineserver" -w </dev/null >/dev/null 2>&1 || true
    ;;
  *)
    echo "usage: $0 start|stop PREFIX" >&2
    exit 2
    ;;
esac
