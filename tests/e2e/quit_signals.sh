#!/usr/bin/env bash
# Ends the real program from outside at each stage, the way a logout, a service manager or
# a user at a terminal would, and checks that it ends at once, takes its converter with it
# and leaves its settings file whole.
#
# usage: quit_signals.sh CASE PROGRAM RUNNABLE_FOLDER
#   CASE  term-mid-run | hup-mid-run | int-mid-run | kill-mid-run | kill-mid-run-tree |
#         term-in-splash | term-when-idle | term-storm
set -uo pipefail
source "$(dirname "$0")/common.sh"

(($# == 3)) || usage "CASE PROGRAM RUNNABLE_FOLDER"
case_name=$1
program=$2
runnable=$3
test_label=$case_name
expect_program
expect_converter_link

make_work_folder quit
morvex_pid=
converter_pid=
at_exit 'end_leftovers'
end_leftovers() {
  [[ -n $morvex_pid ]] && kill -KILL "$morvex_pid" 2>/dev/null
  [[ -n $converter_pid ]] && kill -KILL "$converter_pid" 2>/dev/null
  [[ -f $work/tree ]] && xargs -r kill -KILL <"$work/tree" 2>/dev/null
}
app=$work/app
make_home
install_program "$app" ffmpeg
morvex_environment
# The realtime filter holds the conversion to the clip's own pace: a minute-long clip keeps
# the converter busy for a minute, whatever the machine.
write_one_preset_each "$app/setting.ini" "-c:v mpeg4 -vf realtime" "-an" ".avi"
clip_maker=$runnable/ffmpeg
make_silent_clip "$work/long.avi" 60 160x120 10

start_morvex() {
  (cd "$work" && exec env "${morvex_env[@]}" "$app/morvex" "$@") >"$work/stdout" \
    2>"$work/stderr" &
  morvex_pid=$!
}

# The program's converter, printed: it runs below its watchdog, a child of the program.
converter_of_morvex() {
  local watchdogs
  watchdogs=$(pgrep -d, -P "$morvex_pid") || return 1
  pgrep -P "$watchdogs" -x ffmpeg | head -n 1 | grep .
}

# Whether the program has taken a progress line of its converter into the file's log.
progress_logged() {
  grep -qs 'frame=' "$home"/.local/state/morvex/logs/*long.avi.log
}

# The converter writes under a hidden name of ours until its file is whole.
temporary_output_made() {
  [[ -n $(find "$home" -maxdepth 1 -name '.morvex-output-*-long.avi') ]]
}

# Nothing partial carries the output's own name; a program that lived to its end leaves no
# temporary output either.
expect_no_partial_output() {
  [[ ! -e $home/long.avi ]] || fail "a partial output carries the final name"
  if [[ ${1:-} == cleaned ]]; then
    ! temporary_output_made || fail "the temporary output was left behind"
  fi
}

# Waits up to $1 seconds for the program's converter to start, open its output and report
# progress to the program; sets $converter_pid.
await_conversion() {
  wait_until "$1" converter_of_morvex >/dev/null ||
    fail "the converter did not start (stderr: $(cat "$work/stderr"))"
  converter_pid=$(converter_of_morvex)
  wait_until "$1" temporary_output_made ||
    fail "the converter made no output (stderr: $(cat "$work/stderr"))"
  wait_until "$1" progress_logged ||
    fail "no progress of the converter reached the log (stderr: $(cat "$work/stderr"))"
}

# Waits up to $1 seconds for the program to end; sets $status. The clip keeps the converter
# busy for a minute, so an end within these seconds is the program's own doing.
await_end() {
  wait_until "$1" process_gone "$morvex_pid" || fail "morvex did not end within $1 s of the signal"
  wait "$morvex_pid"
  status=$?
  morvex_pid=
}

expect_converter_gone() {
  wait_until 10 process_gone "$converter_pid" ||
    fail "the converter ($converter_pid) outlived morvex"
  converter_pid=
}

# Every process whose pid is listed in $1 ends (or is left to be collected) within a few
# seconds.
expect_all_gone() {
  local pid
  while read -r pid; do
    wait_until 10 process_gone "$pid" ||
      fail "process $pid of the converter's tree outlived morvex: $(ps -o args= -p "$pid")"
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
  expect_no_sanitizer_reports "$work/stderr"
}

case $case_name in
  term-mid-run | hup-mid-run | int-mid-run)
    signal=${case_name%%-*}
    start_morvex "$work/long.avi"
    await_conversion 30
    kill -"${signal^^}" "$morvex_pid"
    await_end 15
    expect_status 1
    expect_converter_gone
    expect_settings_whole
    expect_no_partial_output cleaned
    ;;

  kill-mid-run)
    start_morvex "$work/long.avi"
    await_conversion 30
    kill -KILL "$morvex_pid"
    await_end 15
    expect_converter_gone
    expect_no_partial_output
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
    await_conversion 30
    tree_listed() { [[ -f $work/tree ]] && (($(wc -l <"$work/tree") >= 3)); }
    wait_until 20 tree_listed || fail "the wrapper did not start its helpers"
    while read -r pid; do
      kill -0 "$pid" 2>/dev/null || fail "process $pid of the wrapper's tree ended before the test"
    done <"$work/tree"
    kill -KILL "$morvex_pid"
    await_end 15
    expect_all_gone "$work/tree"
    converter_pid=
    ;;

  term-in-splash)
    # Sent as soon as the program takes the signal itself, which it does before its windows
    # are made: the signal is seen in the splash's wait, however long starting took.
    start_morvex "$work/long.avi"
    wait_until 30 catches_signal "$morvex_pid" 15 ||
      fail "morvex never took SIGTERM (stderr: $(cat "$work/stderr"))"
    kill -TERM "$morvex_pid"
    await_end 15
    expect_status 1
    [[ ! -e $home/long.avi ]] && ! temporary_output_made ||
      fail "the conversion started after the signal"
    expect_settings_whole
    ;;

  term-when-idle | term-storm)
    # The main window has to be up: on a display of the test's own, where it can be seen.
    require_tools Xvfb xdotool xprop
    start_display
    morvex_env+=(QT_QPA_PLATFORM=xcb)
    start_morvex
    wait_until 60 shows_window "$morvex_pid" NORMAL ||
      fail "the main window never came up (stderr: $(cat "$work/stderr"))"
    if [[ $case_name == term-when-idle ]]; then
      kill -TERM "$morvex_pid"
    else
      # Signals keep coming while the program ends and writes its settings: none of them may
      # cut the file short or stop the ending.
      for _ in $(seq 200); do
        kill -TERM "$morvex_pid" 2>/dev/null || break
        sleep 0.005
      done
    fi
    await_end 15
    expect_status 0
    expect_settings_whole
    ;;

  *)
    echo "unknown case: $case_name" >&2
    exit 2
    ;;
esac
echo "PASS [$case_name]"
