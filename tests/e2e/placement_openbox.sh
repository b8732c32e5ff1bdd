#!/usr/bin/env bash
# Starts the real program five times under a real window manager (openbox on a virtual X
# display of its own) and checks that the splash and the main window come up where they
# were the time before, and that morvex.ini holds exactly the frame rectangles the window
# manager shows. The main window is moved once by hand, closed with Ctrl+W as a user
# would, and at the last start ended by SIGTERM, which must still write the settings.
#
# usage: placement_openbox.sh PROGRAM RUNNABLE_FOLDER
set -uo pipefail
source "$(dirname "$0")/common.sh"

(($# == 2)) || usage "PROGRAM RUNNABLE_FOLDER"
program=$1
runnable=$2
expect_program
require_tools Xvfb openbox xdotool xwininfo xprop

make_work_folder placement
app=$work/app
make_home
install_program "$app" setting.ini splash.jpg ffmpeg

start_display
# Its settings are the system's, whatever the user running the test has chosen.
HOME=$home XDG_CONFIG_HOME=$home/.config openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm_pid=$!
at_exit 'kill "$wm_pid" 2>/dev/null; wait "$wm_pid" 2>/dev/null'
wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
wait_until 10 wm_running || fail "openbox did not start on $DISPLAY: $(cat "$work/openbox.log")"
morvex_pid=
at_exit '[[ -n $morvex_pid ]] && kill -KILL "$morvex_pid" 2>/dev/null'

# The frame rectangle of window $1 as the window manager shows it, as morvex.ini writes
# rectangles: left,top,right,bottom with right and bottom just past the last pixel.
frame_of() {
  local info extents x y w h l r t b
  info=$(xwininfo -id "$1" 2>/dev/null) || return 1
  extents=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.* = //p' | tr -d ' ')
  [[ -n $extents ]] || return 1
  IFS=, read -r l r t b <<<"$extents"
  x=$(awk '/Absolute upper-left X/ { print $NF }' <<<"$info")
  y=$(awk '/Absolute upper-left Y/ { print $NF }' <<<"$info")
  w=$(awk '/Width:/ { print $NF }' <<<"$info")
  h=$(awk '/Height:/ { print $NF }' <<<"$info")
  echo "$((x - l)),$((y - t)),$((x + w + r)),$((y + h + b))"
}

# Waits for a window of type $1 to be mapped, framed and still; prints "id frame".
settled_window() {
  local id= frame= previous= tenths=0
  while ((tenths++ < 300)); do
    if id=$(window_of_type "$morvex_pid" "$1") && frame=$(frame_of "$id"); then
      [[ $frame == "$previous" ]] && {
        echo "$id $frame"
        return 0
      }
      previous=$frame
    fi
    sleep 0.1
  done
  return 1
}

# The values of both NormPos keys of section $1, one a line.
norm_pos() {
  tr -d '\r' <"$app/morvex.ini" | awk -v section="[$1]" '
    /^\[/ { inside = ($0 == section) }
    inside && /^NormPos/ { sub(/^[^=]*=/, ""); print }'
}

start_morvex() {
  (cd "$work" && HOME=$home XDG_RUNTIME_DIR=$work/runtime LC_ALL=C.UTF-8 \
    QT_QPA_PLATFORM=xcb exec "$app/morvex") >"$work/stdout" 2>"$work/stderr" &
  morvex_pid=$!
}

await_end() {
  wait_until 30 process_gone "$morvex_pid" || fail "morvex did not end"
  wait "$morvex_pid"
  local status=$?
  morvex_pid=
  ((status == 0)) || fail "exit status $status (stderr: $(cat "$work/stderr"))"
  expect_no_sanitizer_reports "$work/stderr"
}

splash_place=
main_place=
for start in 1 2 3 4 5; do
  start_morvex
  read -r splash splash_frame < <(settled_window DIALOG) || fail "start $start: no splash window"
  read -r main main_frame < <(settled_window NORMAL) || fail "start $start: no main window"
  echo "start $start: splash at $splash_frame, main window at $main_frame"
  if ((start > 1)); then
    [[ ${splash_frame%,*,*} == "$splash_place" ]] ||
      fail "start $start: the splash moved from $splash_place to $splash_frame"
    [[ ${main_frame%,*,*} == "$main_place" ]] ||
      fail "start $start: the main window moved from $main_place to $main_frame"
  fi
  splash_place=${splash_frame%,*,*}
  if ((start == 2)); then
    # Moved by hand to a place of the user's choosing, which the later starts keep.
    xdotool windowmove --sync "$main" 300 240 || fail "cannot move the main window"
    read -r main main_frame < <(settled_window NORMAL) || fail "the moved window went away"
    echo "start $start: main window moved to $main_frame"
  fi
  main_place=${main_frame%,*,*}

  if ((start < 5)); then
    xdotool windowactivate --sync "$main" key --clearmodifiers ctrl+w ||
      fail "cannot send Ctrl+W to the main window"
  else
    kill -TERM "$morvex_pid"
  fi
  await_end
  [[ $(norm_pos Form2) == "$splash_frame"$'\n'"$splash_frame" ]] ||
    fail "start $start: Form2 NormPos $(norm_pos Form2 | tr '\n' ' ') is not the splash frame $splash_frame"
  [[ $(norm_pos Form1) == "$main_frame"$'\n'"$main_frame" ]] ||
    fail "start $start: Form1 NormPos $(norm_pos Form1 | tr '\n' ' ') is not the main frame $main_frame"
done
echo "PASS"
