#!/usr/bin/env bash
# Runs the real program unattended (file arguments) against Debian's ffmpeg, the way a user
# would start it from a file manager or a script, and checks its outputs and exit status.
#
# usage: unattended_run.sh CASE PROGRAM RUNNABLE_FOLDER
#   CASE             awkward-names | byte-names | corrupt-first | no-converter | fifos |
#                    relative-names | output-too-large | disk-full | log-trouble | quiet |
#                    output-folder | stopped-bus | modal-dialog
#   PROGRAM          the built morvex executable
#   RUNNABLE_FOLDER  the folder laid out beside it (setting.ini, the ffmpeg link)
#
# Each case builds its own program folder, home folder (the output folder when no settings
# are saved) and input clips in a fresh temporary folder.
set -uo pipefail
source "$(dirname "$0")/common.sh"

readonly run_limit=30  # seconds; the conversions themselves take about one

(($# == 3)) || usage "CASE PROGRAM RUNNABLE_FOLDER"
case_name=$1
program=$2
runnable=$3
test_label=$case_name

command -v ffprobe >/dev/null || fail "ffprobe is not installed (Debian package ffmpeg)"
expect_program
[[ -f $runnable/setting.ini ]] || fail "no setting.ini in $runnable"
expect_converter_link

make_work_folder e2e
app=$work/app
inputs=$work/in
make_home
mkdir -p "$inputs"
if [[ $case_name != no-converter ]]; then
  install_program "$app" setting.ini ffmpeg
else
  install_program "$app" setting.ini
fi
morvex_environment
clip_maker=$runnable/ffmpeg

# Runs morvex with the given files; sets $status and leaves its error stream in $work/stderr.
run_morvex() {
  (cd "$work" && env "${morvex_env[@]}" XDG_STATE_HOME="${state_home:-}" \
    timeout --kill-after=5 "$run_limit" "$app/morvex" "$@") >"$work/stdout" 2>"$work/stderr"
  status=$?
  if ((status == 124 || status == 137)); then
    sed 's/^/  morvex: /' "$work/stderr" >&2
    fail "morvex did not end within $run_limit s: an unattended run must never wait for a user"
  fi
  expect_no_sanitizer_reports "$work/stderr"
}

# Checks that ffprobe reads FILE as a clip of about one second with video and audio.
expect_clip() {
  local file=$1 probe
  [[ -f $file ]] || fail "expected output missing: $file (home holds: $(ls -A "$home"))"
  probe=$(ffprobe -v error -show_entries stream=codec_type:format=duration -of default=nw=1 \
    "$file") || fail "ffprobe cannot read $file"
  grep -qx 'codec_type=video' <<<"$probe" || fail "no video stream in $file: $probe"
  grep -qx 'codec_type=audio' <<<"$probe" || fail "no audio stream in $file: $probe"
  awk -F= '$1 == "duration" { ok = ($2 > 0.8 && $2 < 1.3) } END { exit !ok }' <<<"$probe" ||
    fail "duration of $file is not about 1 s: $probe"
}

# The outputs in the home folder, hidden entries (the toolkit's own) left out.
outputs() {
  (cd "$home" && find . -mindepth 1 -maxdepth 1 ! -name '.*' -printf '%f\n' | LC_ALL=C sort)
}

case $case_name in
  awkward-names)
    # Characters that a command line through a shell would take apart or expand.
    first="clip one 'single' \"double\" \$HOME \`uname\` 動画"
    second="二本目 \$(touch pwned) back\\slash it's"
    make_clip "$inputs/$first.avi"
    make_clip "$inputs/$second.avi"
    run_morvex "$inputs/$first.avi" "$inputs/$second.avi"
    ((status == 0)) || fail "exit status $status, expected 0 (stderr: $(cat "$work/stderr"))"
    expect_clip "$home/$first.mp4"
    expect_clip "$home/$second.mp4"
    expected=$(printf '%s\n' "$first.mp4" "$second.mp4" | LC_ALL=C sort)
    [[ $(outputs) == "$expected" ]] || fail "unexpected files in the output folder: $(outputs)"
    [[ ! -e $work/pwned && ! -e $app/pwned && ! -e $inputs/pwned ]] ||
      fail "a file name was run as a command"
    ;;

  byte-names)
    # File names are bytes: Shift-JIS names from a Japanese Windows archive, and a Latin-1
    # name beside its twin spelled with U+FFFD, which shows alike. Each clip is converted,
    # and its output keeps the input's own bytes.
    names=($'\x93\xae\x89\xe6' $'\x82\xa0\x82\xa2' $'caf\xe9' $'caf\xef\xbf\xbd')
    inputs_given=()
    for name in "${names[@]}"; do
      make_clip "$inputs/$name.avi"
      inputs_given+=("$inputs/$name.avi")
    done
    run_morvex "${inputs_given[@]}"
    ((status == 0)) || fail "exit status $status, expected 0 (stderr: $(cat "$work/stderr"))"
    for name in "${names[@]}"; do expect_clip "$home/$name.mp4"; done
    expected=$(printf '%s.mp4\n' "${names[@]}" | LC_ALL=C sort)
    [[ $(outputs) == "$expected" ]] ||
      fail "unexpected files in the output folder: $(outputs | od -c)"
    ;;

  corrupt-first)
    yes 'this is not a video' | head -c 65536 >"$inputs/bad.avi"
    make_clip "$inputs/good.avi"
    run_morvex "$inputs/bad.avi" "$inputs/good.avi"
    ((status == 1)) || fail "exit status $status, expected 1 for a failed file"
    expect_clip "$home/good.mp4"
    # The caller learns which file failed and what the converter said about it, the file
    # named once although ffmpeg's own line begins with it.
    grep -qxF "morvex: $inputs/bad.avi: Invalid data found when processing input" \
      "$work/stderr" || fail "the failure was not reported (stderr: $(cat "$work/stderr"))"
    grep -q 'good.avi' "$work/stderr" && fail "a converted file was reported as failed"
    # Each file's log holds what the converter said, and how the file ended.
    logs=$home/.local/state/morvex/logs
    bad_log=$(find "$logs" -name '*_001_bad.avi.log') || fail "no log folder at $logs"
    good_log=$(find "$logs" -name '*_002_good.avi.log')
    [[ -f $bad_log && -f $good_log ]] || fail "missing logs: $(ls -A "$logs")"
    grep -qF 'Invalid data found when processing input' "$bad_log" ||
      fail "the failed file's log lacks the converter's error: $(cat "$bad_log")"
    tail -n 1 "$bad_log" | grep -qF 'morvex: 失敗: ' || fail "the log does not end with the failure"
    tail -n 1 "$good_log" | grep -qxF 'morvex: 変換しました' || fail "the log does not end with the success"
    # What ffmpeg said names the user's files: the logs and the folders made for them are
    # the user's alone.
    for made in "$home/.local" "$home/.local/state" "$home/.local/state/morvex" "$logs"; do
      [[ $(stat -c %a "$made") == 700 ]] || fail "$made is open to others: $(stat -c %a "$made")"
    done
    [[ $(stat -c %a "$bad_log") == 600 ]] || fail "the log is open to others: $(stat -c %a "$bad_log")"
    ;;

  log-trouble)
    # The logs cannot be written: their folder cannot be made, or its disk is full. The
    # files are converted all the same, and nothing says otherwise.
    make_clip "$inputs/clip.avi"
    printf 'not a folder' >"$work/state-file"
    state_home=$work/state-file/state
    run_morvex "$inputs/clip.avi"
    ((status == 0)) || fail "exit status $status with an unmakable log folder (stderr: $(cat "$work/stderr"))"
    expect_clip "$home/clip.mp4"
    rm -f "$home/clip.mp4"
    mkdir -p "$work/state"
    if ! mount -t tmpfs -o size=8k tmpfs "$work/state" 2>/dev/null; then
      echo "PASS [$case_name] (a full log disk not tried: cannot mount a small file system here)"
      exit 0
    fi
    at_exit 'umount "$work/state" 2>/dev/null'
    mkdir -p "$work/state/morvex/logs"
    head -c 1M /dev/zero >"$work/state/filler" 2>/dev/null
    state_home=$work/state
    run_morvex "$inputs/clip.avi"
    ((status == 0)) || fail "exit status $status with a full log disk (stderr: $(cat "$work/stderr"))"
    expect_clip "$home/clip.mp4"
    ;;

  quiet)
    # A run that goes well says nothing: standard error stays empty for whoever reads it
    # for failures, also when started outside a desktop session (no runtime folder and no
    # session bus, as from cron).
    make_clip "$inputs/clip.avi"
    run_morvex "$inputs/clip.avi"
    ((status == 0)) || fail "exit status $status, expected 0 (stderr: $(cat "$work/stderr"))"
    [[ ! -s $work/stderr ]] || fail "something was said on standard error: $(cat "$work/stderr")"
    expect_clip "$home/clip.mp4"
    rm -f "$home/clip.mp4"
    mkdir -p "$work/tmp"
    (cd "$work" && env -u XDG_RUNTIME_DIR -u DBUS_SESSION_BUS_ADDRESS HOME=$home TMPDIR=$work/tmp \
      QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 timeout --kill-after=5 "$run_limit" \
      "$app/morvex" "$inputs/clip.avi") >"$work/stdout" 2>"$work/stderr"
    status=$?
    ((status == 0)) || fail "exit status $status outside a session (stderr: $(cat "$work/stderr"))"
    [[ ! -s $work/stderr ]] ||
      fail "something was said on standard error outside a session: $(cat "$work/stderr")"
    expect_clip "$home/clip.mp4"
    ;;

  no-converter)
    make_clip "$inputs/good.avi"
    run_morvex "$inputs/good.avi"
    ((status == 1)) || fail "exit status $status, expected 1 without a converter"
    [[ -z $(outputs) ]] || fail "something was written without a converter: $(outputs)"
    # With nobody to read a box, the reason must still reach whoever started the program.
    grep -q 'ffmpeg が morvex と同じフォルダにありません。' "$work/stderr" ||
      fail "the missing converter was not reported (stderr: $(cat "$work/stderr"))"
    ;;

  relative-names)
    # Names given relative to the folder the program was started in: each means the file
    # of that name there. "-" names no file (the converter must not read its standard
    # input instead); names like an option, a pipe or a protocol, with a leading blank or
    # a line end, are converted as the files they are.
    names=(plain.avi "concat:plain.avi|plain.avi" -i pipe:0 file:x.avi " lead.avi"
      $'new\nline.avi')
    for name in "${names[@]}"; do make_clip "$inputs/$name"; done
    (cd "$inputs" && env "${morvex_env[@]}" timeout --kill-after=5 "$run_limit" "$app/morvex" \
      plain.avi - "${names[@]:1}") >"$work/stdout" 2>"$work/stderr" </dev/null
    status=$?
    ((status != 124 && status != 137)) || fail "morvex did not end within $run_limit s"
    ((status == 1)) || fail "exit status $status, expected 1: \"-\" names no file"
    for output in plain.mp4 "concat:plain.avi|plain.mp4" -i.mp4 pipe:0.mp4 file:x.mp4 \
      " lead.mp4" $'new\nline.mp4'; do
      expect_clip "$home/$output"
    done
    made=$(find "$home" -mindepth 1 -maxdepth 1 ! -name '.*' -printf x | wc -c)
    ((made == 7)) || fail "$made outputs instead of 7: $(outputs)"
    grep -qF "$inputs/-: " "$work/stderr" || fail "\"-\" was not reported (stderr: $(cat "$work/stderr"))"
    ;;

  output-too-large)
    # The converter may write only 8 KiB: ffmpeg reports the failed trailer and still exits
    # 0, leaving a broken file. That file is no conversion.
    make_clip "$inputs/clip.avi"
    (cd "$work" && trap '' XFSZ && ulimit -f 8 && env "${morvex_env[@]}" \
      timeout --kill-after=5 "$run_limit" "$app/morvex" "$inputs/clip.avi") \
      >"$work/stdout" 2>"$work/stderr"
    status=$?
    ((status == 1)) || fail "exit status $status, expected 1 for an output cut short"
    grep -qF "$inputs/clip.avi: Error writing trailer" "$work/stderr" ||
      fail "the failure was not reported (stderr: $(cat "$work/stderr"))"
    ;;

  disk-full)
    # The same on a disk that really fills: a small file system of its own as the output
    # folder. Mounting needs root; elsewhere the case is skipped.
    make_clip "$inputs/clip.avi"
    mkdir -p "$work/full"
    mount -t tmpfs -o size=12k tmpfs "$work/full" 2>/dev/null ||
      skip "cannot mount a small file system here"
    at_exit 'umount "$work/full" 2>/dev/null'
    printf '[morvex]\r\nDir=%s\r\n' "$work/full" >"$app/morvex.ini"
    run_morvex "$inputs/clip.avi"
    ((status == 1)) || fail "exit status $status, expected 1 for a full disk"
    ;;

  output-folder)
    # An output folder that is empty or relative names no folder of the user's (the outputs
    # would go to the root folder, or wherever the program was started): refused before
    # anything starts, with the reason and the folder on standard error.
    name="refused clip $$"
    make_clip "$inputs/$name.avi"
    mkdir -p "$work/out"
    for folder in "" out ./out; do
      printf '[morvex]\r\nDir=%s\r\n' "$folder" >"$app/morvex.ini"
      run_morvex "$inputs/$name.avi"
      ((status == 1)) || fail "exit status $status with Dir=\"$folder\", expected 1"
      grep -qxF "morvex: 出力先のフォルダが正しくありません: $folder" "$work/stderr" ||
        fail "Dir=\"$folder\" was not reported (stderr: $(cat "$work/stderr"))"
      [[ ! -e /$name.mp4 && -z $(ls -A "$work/out") && -z $(outputs) ]] ||
        fail "something was written with Dir=\"$folder\""
      [[ -z $(find "$home" -name '*.log') ]] || fail "a converter was started with Dir=\"$folder\""
    done
    ;;

  modal-dialog)
    # The settings dialog opened by the user as the run begins, and left open, holds nothing:
    # every file converts behind it and the program ends by itself, with status 0. The
    # realtime filter makes each file take its own length, so the run is still under way
    # when the dialog comes up.
    require_tools Xvfb xdotool xprop openbox
    start_display
    openbox >"$work/openbox.log" 2>&1 &
    wm_pid=$!
    at_exit 'kill "$wm_pid" 2>/dev/null; wait "$wm_pid" 2>/dev/null'
    morvex_env+=(QT_QPA_PLATFORM=xcb)
    write_one_preset_each "$app/setting.ini" "-c:v mpeg4 -vf realtime" "-c:a mp2" ".avi"
    clips=()
    for n in 1 2 3; do
      make_clip "$inputs/clip$n.avi" 2
      clips+=("$inputs/clip$n.avi")
    done
    mkdir -p "$work/out"
    printf '[morvex]\r\nDir=%s\r\n' "$work/out" >"$app/morvex.ini"
    # Paced conversions on a loaded machine take longer than the other cases' limit.
    (cd "$work" && exec env "${morvex_env[@]}" timeout --kill-after=5 90 \
      "$app/morvex" "${clips[@]}") >"$work/stdout" 2>"$work/stderr" &
    morvex_pid=$!
    # The windows are those of morvex, which runs below timeout.
    wait_until 10 pgrep -P "$morvex_pid" >/dev/null || fail "timeout did not start morvex"
    window_pid=$(pgrep -P "$morvex_pid")
    wait_until 20 shows_window "$window_pid" NORMAL ||
      fail "the main window never came up (stderr: $(cat "$work/stderr"))"
    xdotool windowactivate --sync "$(window_of_type "$window_pid" NORMAL)" 2>/dev/null
    xdotool key --clearmodifiers alt+s
    sleep 0.2
    xdotool key --clearmodifiers d
    settings_open() { [[ -n $(xdotool search --all --onlyvisible --pid "$window_pid" --name '^設定$' 2>/dev/null) ]]; }
    wait_until 5 settings_open || fail "the settings dialog did not open"
    converted=$(find "$work/out" -name 'clip*.avi' | wc -l)
    ((converted < 3)) || fail "the run was over before the dialog opened: nothing was tried"
    wait "$morvex_pid"
    status=$?
    morvex_pid=
    ((status == 0)) || fail "exit status $status with the dialog open (stderr: $(cat "$work/stderr"))"
    expect_no_sanitizer_reports "$work/stderr"
    for n in 1 2 3; do
      [[ -s $work/out/clip$n.avi ]] || fail "clip$n.avi was not converted behind the dialog"
      duration=$(ffprobe -v error -show_entries format=duration -of default=nw=1:nk=1 \
        "$work/out/clip$n.avi") || fail "ffprobe cannot read clip$n.avi"
      awk -v d="$duration" 'BEGIN { exit !(d > 1.8 && d < 2.3) }' ||
        fail "clip$n.avi lasts $duration s, not 2"
    done
    ;;

  stopped-bus)
    # Both buses take connections and never answer (their daemons stopped): nothing may
    # wait on them. The run converts and ends as usual, and a signal mid-run still ends the
    # program at once.
    require_tools dbus-daemon
    make_clip "$inputs/clip.avi"
    make_silent_clip "$inputs/long.avi" 60 640x480 25
    printf '<busconfig><listen>unix:path=%s</listen><auth>EXTERNAL</auth><policy context="default"><allow own="*"/><allow send_destination="*"/></policy></busconfig>\n' \
      "$work/bus" >"$work/bus.conf"
    dbus-daemon --config-file="$work/bus.conf" --nofork --nopidfile --print-address=1 \
      >"$work/bus-address" 2>/dev/null &
    daemon=$!
    at_exit 'kill -KILL $daemon 2>/dev/null'
    bus_up() { [[ -S $work/bus && -s $work/bus-address ]]; }
    wait_until 10 bus_up || fail "dbus-daemon did not start"
    kill -STOP $daemon
    bus="unix:path=$work/bus"
    started=$SECONDS
    (cd "$work" && env "${morvex_env[@]}" DBUS_SYSTEM_BUS_ADDRESS=$bus \
      DBUS_SESSION_BUS_ADDRESS=$bus timeout --kill-after=5 "$run_limit" "$app/morvex" \
      "$inputs/clip.avi") >"$work/stdout" 2>"$work/stderr"
    status=$?
    ((status == 0)) || fail "exit status $status with a stopped bus (stderr: $(cat "$work/stderr"))"
    ((SECONDS - started < 15)) || fail "a stopped bus held the run for $((SECONDS - started)) s"
    expect_clip "$home/clip.mp4"

    # SIGTERM while the converter runs: the program ends at once however the bus behaves,
    # with the run aborted (status 1), not the batch done. A converter that lasts gives the
    # signal something to interrupt.
    printf '[morvex]\r\nDir=%s\r\n' "$home" >"$app/morvex.ini"
    (cd "$work" && exec env "${morvex_env[@]}" DBUS_SYSTEM_BUS_ADDRESS=$bus \
      DBUS_SESSION_BUS_ADDRESS=$bus "$app/morvex" "$inputs/long.avi" "$inputs/clip.avi") \
      >"$work/stdout" 2>"$work/stderr" &
    morvex=$!
    at_exit '[[ -n $morvex ]] && kill -KILL $morvex 2>/dev/null'
    wait_until 20 pgrep -f -- "-i $inputs/long.avi" >/dev/null ||
      fail "the long conversion never started"
    kill -TERM $morvex
    wait_until 15 process_gone $morvex ||
      fail "SIGTERM did not end the program within 15 s with a stopped bus"
    wait $morvex
    status=$?
    morvex=
    ((status == 1)) || fail "exit status $status after SIGTERM, expected 1"
    expect_no_sanitizer_reports "$work/stderr"
    ;;

  fifos)
    # Pipes nobody writes stand where morvex reads its presets, its settings and its
    # picture: each counts as unreadable, nothing waits on them, and the settings pipe is
    # not replaced by a file.
    make_clip "$inputs/good.avi"
    rm -f "$app/setting.ini"
    for name in setting.ini morvex.ini splash.jpg; do mkfifo "$app/$name" || fail "mkfifo"; done
    run_morvex "$inputs/good.avi"
    ((status == 1)) || fail "exit status $status, expected 1 without presets"
    grep -q '」が選択されていません。' "$work/stderr" ||
      fail "the missing presets were not reported (stderr: $(cat "$work/stderr"))"
    for name in setting.ini morvex.ini splash.jpg; do
      [[ -p $app/$name ]] || fail "$name is no longer the pipe it was"
    done
    [[ -z $(outputs) ]] || fail "something was converted without presets: $(outputs)"
    ;;

  *)
    echo "unknown case: $case_name" >&2
    exit 2
    ;;
esac
echo "PASS [$case_name]"
