#!/usr/bin/env bash
# Ends the real program from outside at each stage, the way a logout, a service manager or
# a user at a terminal would, and checks that it ends at once, takes its converter with it
# and leaves its settings file whole.
#
# usage: quit_signals.sh CASE PROGRAM RUNNABLE_FOLDER
#   CASE  term-mid-run | hup-mid-run | int-mid-run | kill-mid-run | kill-mid-run-tree |
#         term-in-splash | term-when-idle | term-storm
set -uo pipefail

fail() {
  echo "FAIL [$case_name]: $*" >&2
  exit 1
}

(($# == 3)) || {
  echo "usage: $0 CASE PROGRAM RUNNABLE_FOLDER" >&2
  exit 2
}
case_name=$1
program=$2
runnable=$3
[[ -x $program ]] || fail "no program at $program"
[[ -x $runnable/ffmpeg ]] || fail "no ffmpeg link in $runnable"

work=$(mktemp -d "${TMPDIR:-/tmp}/morvex-quit.XXXXXX") || fail "cannot make a temporary folder"
morvex_pid=
converter_pid=
cleanup() {
  [[ -n $morvex_pid ]] && kill -KILL "$morvex_pid" 2>/dev/null
  [[ -n $converter_pid ]] && kill -KILL "$converter_pid" 2>/dev/null
  [[ -f $work/tree ]] && xargs -r kill -KILL <"$work/tree" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
app=$work/app
home=$work/home
mkdir -p "$app" "$home" "$work/runtime"
chmod 700 "$work/runtime"
cp "$program" "$app/morvex" || fail "cannot copy the program"
cp -P "$runnable/ffmpeg" "$app/ffmpeg" || fail "cannot copy the ffmpeg link"
# The realtime filter holds the conversion to the clip's own pace: a minute-long clip keeps
# the converter busy for a minute, whatever the machine.
cat >"$app/setting.ini" <<'INI'
[videocodec]
COUNT=1
LABEL0=slow
PARAM0=-c:v mpeg4 -vf realtime
[audiocodec]
COUNT=1
LABEL0=none
PARAM0=-an
[size]
COUNT=1
LABEL0=same
PARAM0=
[container]
COUNT=1
LABEL0=avi
PARAM0=.avi
INI
"$runnable/ffmpeg" -nostdin -v error -f lavfi -i testsrc=size=160x120:rate=10 -t 60 \
  -c:v mpeg4 -y "$work/long.avi" || fail "cannot make the test clip"

start_morvex() {
  (cd "$work" && HOME=$home QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 \
    XDG_RUNTIME_DIR=$work/runtime exec "$app/morvex" "$@") >"$work/stdout" 2>"$work/stderr" &
  morvex_pid=$!
}

# Waits up to $1 seconds for the program's converter to start; sets $converter_pid. The
# converter runs below its watchdog, a child of the program.
await_converter() {
  local deadline=$((SECONDS + $1)) watchdogs
  while ((SECONDS < deadline)); do
    watchdogs=$(pgrep -d, -P "$morvex_pid")
    [[ -n $watchdogs ]] && converter_pid=$(pgrep -P "$watchdogs" -x ffmpeg | head -n 1)
    [[ -n $converter_pid ]] && return 0
    sleep 0.1
  done
  fail "the converter did not start (stderr: $(cat "$work/stderr"))"
}

# Waits up to $1 seconds (fractions allowed) for the program to end; sets $status.
await_end() {
  local tenths=0 limit
  limit=$(awk -v s="$1" 'BEGIN { print int(s * 10) }')
  while kill -0 "$morvex_pid" 2>/dev/null && ((tenths < limit)); do
    # A finished child stays a zombie until it is waited for: that is the end.
    [[ $(ps -o stat= -p "$morvex_pid" 2>/dev/null) == Z* ]] && break
    sleep 0.1
    tenths=$((tenths + 1))
  done
  if ((tenths >= limit)); then
    fail "morvex did not end within $1 s of the signal"
  fi
  wait "$morvex_pid"
  status=$?
  morvex_pid=
}

expect_converter_gone() {
  local tries=0
  while kill -0 "$converter_pid" 2>/dev/null; do
    [[ $(ps -o stat= -p "$converter_pid" 2>/dev/null) == Z* ]] && break
    ((tries++ < 20)) || fail "the converter ($converter_pid) outlived morvex"
    sleep 0.1
  done
  converter_pid=
}

# Every process whose pid is listed in $1 ends (or is left to be collected) within a few
# seconds.
expect_all_gone() {
  local pid tries
  while read -r pid; do
    tries=0
    while kill -0 "$pid" 2>/dev/null; do
      [[ $(ps -o stat= -p "$pid" 2>/dev/null) == Z* ]] && break
      ((tries++ < 50)) || fail "process $pid of the converter's tree outlived morvex: $(ps -o args= -p "$pid")"
      sleep 0.1
    done
  done <"$1"
}

expect_settings_whole() {
  local ini=$app/morvex.ini
  [[ -f $ini ]] || fail "morvex.ini was not written"
  for key in '[Form1]' '[morvex]' 'Dir=' 'videocodec=0' 'EndFlag=' 'Force='; do
    grep -qF "$key" "$ini" || fail "morvex.ini lacks $key: $(cat "$ini")"
  done
  [[ -z $(find "$app" -name '.morvex-*') ]] || fail "a temporary file was left behind"
}

expect_status() {
  ((status == $1)) || fail "exit status $status, expected $1 (stderr: $(cat "$work/stderr"))"
  if grep -qE 'Sanitizer|runtime error:' "$work/stderr"; then
    cat "$work/stderr" >&2
    fail "the sanitizers reported a fault"
  fi
}

case $case_name in
  term-mid-run | hup-mid-run | int-mid-run)
    signal=${case_name%%-*}
    start_morvex "$work/long.avi"
    await_converter 20
    sleep 1
    kill -"${signal^^}" "$morvex_pid"
    await_end 1
    expect_status 1
    expect_converter_gone
    expect_settings_whole
    ;;

  kill-mid-run)
    start_morvex "$work/long.avi"
    await_converter 20
    kill -KILL "$morvex_pid"
    await_end 1
    expect_converter_gone
    ;;

  kill-mid-run-tree)
    # The converter is a wrapper that first starts a helper in a session of its own and a
    # daemon whose parent is gone, then becomes ffmpeg: killed outright, morvex takes them
    # all with it.
    real_ffmpeg=$(readlink -f "$runnable/ffmpeg")
    rm -f "$app/ffmpeg"
    cat >"$app/ffmpeg" <<SCRIPT
#!/bin/sh
setsid sleep 300 </dev/null >/dev/null 2>&1 &
echo \$! >>"$work/tree"
setsid sh -c 'sleep 300 </dev/null >/dev/null 2>&1 & echo \$! >>"\$0"' "$work/tree"
echo \$\$ >>"$work/tree"
exec "$real_ffmpeg" "\$@"
SCRIPT
    chmod +x "$app/ffmpeg"
    start_morvex "$work/long.avi"
    await_converter 20
    tries=0
    until [[ -f $work/tree ]] && (($(wc -l <"$work/tree") >= 3)); do
      ((tries++ < 200)) || fail "the wrapper did not start its helpers"
      sleep 0.1
    done
    sleep 1
    while read -r pid; do
      kill -0 "$pid" 2>/dev/null || fail "process $pid of the wrapper's tree ended before the test"
    done <"$work/tree"
    kill -KILL "$morvex_pid"
    await_end 1
    expect_all_gone "$work/tree"
    converter_pid=
    ;;

  term-in-splash)
    start_morvex "$work/long.avi"
    sleep 0.5
    kill -TERM "$morvex_pid"
    await_end 1
    expect_status 1
    [[ ! -e $home/long.avi ]] || fail "the conversion started after the signal"
    expect_settings_whole
    ;;

  term-when-idle)
    start_morvex
    sleep 2.5
    kill -0 "$morvex_pid" 2>/dev/null || fail "morvex ended by itself (stderr: $(cat "$work/stderr"))"
    kill -TERM "$morvex_pid"
    await_end 1
    expect_status 0
    expect_settings_whole
    ;;

  term-storm)
    # Signals keep coming while the program ends and writes its settings: none of them may
    # cut the file short or stop the ending.
    start_morvex
    sleep 2.5
    for _ in $(seq 200); do
      kill -TERM "$morvex_pid" 2>/dev/null || break
      sleep 0.005
    done
    await_end 1
    expect_status 0
    expect_settings_whole
    ;;

  *)
    echo "unknown case: $case_name" >&2
    exit 2
    ;;
esac
echo "PASS [$case_name]"
