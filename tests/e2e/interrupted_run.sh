#!/usr/bin/env bash
# Kills the real program outright in the middle of a batch, the way a crash, an out-of-memory
# kill or a power cut would, and checks what the next start makes of the run it left: no
# partial file under a final name, the rest of the batch offered back once and only at an
# attended start, the interrupted run's temporary outputs removed, and a start-up that never
# waits on what it finds in the journal folder. The question is answered, and the run
# started, from the keyboard under a real window manager, as a user would.
#
# usage: interrupted_run.sh CASE PROGRAM RUNNABLE_FOLDER
#   CASE  killed-mid-file | power-cut | two-at-once | killed-twice | unattended-leaves-it |
#         killed-in-splash | killed-as-converter-starts | killed-between-rows |
#         killed-before-placing | killed-after-placing | killed-in-countdown | odd-journals
#
# Each case has its own program folder, home, state folder (XDG_STATE_HOME), clips and
# display. The system bus is a socket nobody listens on: whatever a case does, no power
# request can reach the machine.
set -uo pipefail
source "$(dirname "$0")/common.sh"

(($# == 3)) || usage "CASE PROGRAM RUNNABLE_FOLDER"
case_name=$1
program=$2
runnable=$3
test_label=$case_name

command -v ffprobe >/dev/null || fail "ffprobe is not installed (Debian package ffmpeg)"
expect_program
expect_converter_link
require_tools Xvfb openbox xdotool xprop

make_work_folder interrupted
app=$work/app
inputs=$work/in
out=$work/out
elsewhere=$work/elsewhere
state=$work/state
journals=$state/morvex/journal
logs=$state/morvex/logs
make_home
mkdir -p "$inputs" "$out" "$elsewhere" || fail "cannot make the folders"
install_program "$app" splash.jpg ffmpeg
clip_maker=$runnable/ffmpeg
morvex_environment
morvex_env+=(XDG_STATE_HOME="$state" DBUS_SYSTEM_BUS_ADDRESS="unix:path=$work/no-system-bus"
  DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-session-bus")

# The realtime filter holds each conversion to its clip's own pace, so that a test can act
# while a given file converts, and each packet is written as it comes: the file the converter
# leaves when it is killed is really partial. Two containers: a run taken back comes back
# with the one it was started with (the second), not with the one chosen since.
cat >"$app/setting.ini" <<'INI'
[videocodec]
COUNT=1
LABEL0=paced mpeg4
PARAM0=-c:v mpeg4 -vf realtime -flush_packets 1
[audiocodec]
COUNT=1
LABEL0=mp2
PARAM0=-c:a mp2
[size]
COUNT=1
LABEL0=same
PARAM0=
[container]
COUNT=2
LABEL0=mkv
PARAM0=.mkv
LABEL1=avi
PARAM1=.avi
INI

readonly clip_seconds=2
clips=()
for n in 1 2 3; do
  make_clip "$inputs/clip$n.avi" "$clip_seconds"
  clips+=("$inputs/clip$n.avi")
done

# morvex.ini: output folder $1, container $2 (0 mkv, 1 avi), end action $3 (0 a message).
write_settings() {
  printf '[morvex]\r\nDir=%s\r\ncontainer=%s\r\nEndFlag=%s\r\n' "$1" "$2" "${3:-0}" \
    >"$app/morvex.ini"
}
write_settings "$out" 1

# ---- Starting and ending the program -------------------------------------------------------
launched=()
at_exit 'end_leftovers'
end_leftovers() {
  local pid
  for pid in "${launched[@]}"; do kill -KILL "$pid" 2>/dev/null; done
  # Converters whose watchdog a test killed too.
  [[ -f $work/converters ]] && xargs -r kill -KILL <"$work/converters" 2>/dev/null
}

# Starts morvex on platform $1 (xcb: on the test's display, as a user would; offscreen:
# unattended, nobody there) with the remaining arguments, through the command in $runner
# when one is set; sets $pid.
declare -A stderr_file
runner=()
launch() {
  local platform=$1 file=$work/stderr-$((${#launched[@]} + 1))
  shift
  (cd "$work" && exec env "${morvex_env[@]}" QT_QPA_PLATFORM="$platform" "${runner[@]}" \
    "$app/morvex" "$@") >/dev/null 2>"$file" &
  pid=$!
  launched+=("$pid")
  stderr_file[$pid]=$file
}

stderr_of() {
  cat "${stderr_file[$1]}" 2>/dev/null
}

# Waits up to $2 seconds for process $1 to end; sets $status.
await_end() {
  wait_until "$2" process_gone "$1" || fail "morvex ($1) did not end within $2 s"
  wait "$1"
  status=$?
  expect_no_sanitizer_reports "${stderr_file[$1]}"
}

# Kills the processes given outright, all at the same instant: stopped first, so that none
# of them sees another go. The first is a morvex of ours; its end is collected at once, so
# that the shell has no killed job to tell of.
kill_outright() {
  kill -STOP "$@"
  kill -KILL "$@"
  { wait "$1"; } 2>/dev/null
  status=$?
  ((status == 137)) || fail "morvex ended with status $status, not by the kill"
}

# The watchdogs of process $1 (children running this same program) and their converters.
watchdogs_of() {
  pgrep -P "$1"
}
converters_of() {
  local watchdogs
  watchdogs=$(pgrep -d, -P "$1") || return 1
  pgrep -P "$watchdogs" | grep .
}

# No process whose command line names a clip of the test is left: a converter or anything it
# started.
expect_no_converter_left() {
  wait_until 10 no_converter_left ||
    fail "processes of the converter outlived morvex: $(pgrep -a -f -- "$inputs/")"
}
no_converter_left() {
  ! pgrep -f -- "$inputs/" >/dev/null
}

# ---- The journal folder --------------------------------------------------------------------
# The journal of the run of process $1.
journal_of() {
  echo "$journals/run-$1-1.journal"
}

# The names in the journal folder, sorted, on one line.
journal_folder() {
  [[ -d $journals ]] || return 0
  (cd "$journals" && find . -mindepth 1 -maxdepth 1 -printf '%f\n' | LC_ALL=C sort | paste -sd ' ')
}

journals_left() {
  [[ -n $(find "$journals" -maxdepth 1 -name '*.journal' 2>/dev/null) ]]
}

# The state of row $2 (from 0) in journal $1 as its lines now tell it, and the row's file
# after a blank. A change line counts only whole, ending in its mark ".".
row_of() {
  awk -v want="$2" '
    BEGIN { rows = 0 }
    $1 == "row" { state[rows] = $2; file[rows] = $4; rows++ }
    $1 == "add" && $NF == "." && $2 == rows { state[rows] = "waiting"; file[rows] = ""; rows++ }
    $1 == "state" && $NF == "." && $2 < rows { state[$2] = $3; file[$2] = (NF >= 5 ? $4 : "") }
    END { if (want < rows) print state[want], file[want] }' "$1" 2>/dev/null
}

expect_row() {
  local row
  row=$(row_of "$1" "$2")
  [[ ${row%% *} == "$3" ]] || fail "row $2 of the journal is \"$row\", not $3: $(cat "$1")"
}

# ---- Outputs -------------------------------------------------------------------------------
# The outputs in folder $1 (default: the output folder), hidden ones left out.
outputs() {
  (cd "${1:-$out}" && find . -mindepth 1 -maxdepth 1 ! -name '.*' -printf '%f\n' | LC_ALL=C sort)
}

# The temporary outputs in the output folder, of process $1 when given.
temporaries() {
  find "$out" -maxdepth 1 -name ".morvex-output-${1:-}*" -printf '%f\n'
}

# Whether process $1 has begun the temporary output of row $2 (from 0), named after clip $3.
temporary_begun() {
  [[ -n $(find "$out" -maxdepth 1 -size +0 -name ".morvex-output-$1-$(($2 + 1))-$3" 2>/dev/null) ]]
}

# Checks that ffprobe reads file $1 as a whole clip of the test: picture and sound, as long
# as the clips are.
expect_whole_clip() {
  local probe
  [[ -f $1 ]] || fail "expected output missing: $1 (the folder holds: $(ls -A "$(dirname "$1")"))"
  probe=$(ffprobe -v error -show_entries stream=codec_type:format=duration -of default=nw=1 \
    "$1") || fail "ffprobe cannot read $1"
  grep -qx 'codec_type=video' <<<"$probe" || fail "no video stream in $1: $probe"
  grep -qx 'codec_type=audio' <<<"$probe" || fail "no audio stream in $1: $probe"
  awk -F= -v want="$clip_seconds" '$1 == "duration" { ok = ($2 > want - 0.3 && $2 < want + 0.3) }
    END { exit !ok }' <<<"$probe" || fail "$1 is not a whole clip of $clip_seconds s: $probe"
}

# The rows of the run logged last, as "<row>_<input name>", one a line: what that run
# converted, in its order.
rows_of_last_run() {
  local last
  last=$(find "$logs" -maxdepth 1 -name '*_*.log' -printf '%f\n' 2>/dev/null | LC_ALL=C sort |
    tail -n 1 | cut -d_ -f1)
  [[ -n $last ]] || return 0
  find "$logs" -maxdepth 1 -name "${last}_*.log" -printf '%f\n' | LC_ALL=C sort |
    sed -e "s/^${last}_//" -e 's/\.log$//'
}

# A file's identity and contents, to see that nothing converted it again.
fingerprint() {
  stat -c '%i %Y %s' "$1" && sha256sum <"$1"
}

# ---- The crash -----------------------------------------------------------------------------
# Starts an unattended run of the clips in the remaining arguments and kills it outright
# (SIGKILL) while row $1 (from 0) converts: once its journal says so and its converter has
# begun writing. Sets $crashed and checks what a killed program leaves: its converter gone
# with it, the row's temporary output and its journal still there, nothing under the row's
# final name.
crash_while_converting() {
  local row=$1 name converter
  shift
  name=$(basename "${@:row+1:1}")
  launch offscreen "$@"
  crashed=$pid
  converting() {
    temporary_begun "$crashed" "$row" "$name" &&
      [[ $(row_of "$(journal_of "$crashed")" "$row") == converting\ * ]]
  }
  wait_until 60 converting ||
    fail "row $row never converted (journals: $(journal_folder); stderr: $(stderr_of "$crashed"))"
  converter=$(converters_of "$crashed") || fail "no converter runs below morvex"
  kill_outright "$crashed"
  wait_until 10 process_gone "$converter" || fail "the converter ($converter) outlived morvex"
  expect_no_converter_left
  expect_crash_left "$row" "$name"
}

# What a run killed while row $1 (clip $2) converted leaves behind.
expect_crash_left() {
  [[ ! -e $out/$2 ]] || fail "a partial output carries the final name $2"
  [[ -f $(journal_of "$crashed") ]] ||
    fail "the killed run left no journal: $(journal_folder)"
  expect_row "$(journal_of "$crashed")" "$1" converting
  [[ -n $(temporaries "$crashed") ]] || fail "the killed run left no temporary output"
}

# ---- Held by a tracer ----------------------------------------------------------------------
# Starts an unattended run of the clips given under strace, whose options are in $tracing:
# it holds morvex's main thread for a minute at a system call they name. Sets $crashed to
# morvex's pid.
launch_under_tracer() {
  require_tools strace
  strace -o /dev/null true 2>/dev/null || skip "strace cannot trace here"
  runner=(strace -o "$work/strace.log" "${tracing[@]}")
  launch offscreen "$@"
  runner=()
  tracer=$pid
  wait_until 10 pgrep -P "$tracer" >/dev/null || fail "strace did not start morvex"
  crashed=$(pgrep -P "$tracer")
  launched+=("$crashed")
}

# Whether morvex's main thread is stopped by its tracer, and still is a second later.
held_by_tracer() {
  [[ $(cut -d' ' -f3 "/proc/$crashed/stat" 2>/dev/null) == t ]] && sleep 1 &&
    [[ $(cut -d' ' -f3 "/proc/$crashed/stat" 2>/dev/null) == t ]]
}

# Kills the held morvex outright. A traced process dies of its kill once its tracer lets go
# of it, without making the system call it was held at.
kill_held() {
  kill -KILL "$crashed"
  kill -KILL "$tracer"
  { wait "$tracer"; } 2>/dev/null
  wait_until 10 process_gone "$crashed" || fail "morvex outlived SIGKILL"
  expect_no_converter_left
}

# ---- The display ---------------------------------------------------------------------------
# A display of the test's own under openbox, once.
start_desktop() {
  [[ -z ${desktop_started:-} ]] || return 0
  desktop_started=1
  start_display
  HOME=$home XDG_CONFIG_HOME=$home/.config openbox --sm-disable >"$work/openbox.log" 2>&1 &
  wm_pid=$!
  at_exit 'kill "$wm_pid" 2>/dev/null; wait "$wm_pid" 2>/dev/null'
  wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
  wait_until 10 wm_running || fail "openbox did not start on $DISPLAY: $(cat "$work/openbox.log")"
}

# The question about an interrupted run: a dialog titled with the program's name alone.
question_of() {
  window_of "$1" '^morvex$' DIALOG
}
asks() {
  question_of "$1" >/dev/null
}

main_window_of() {
  window_of_type "$1" NORMAL
}

# Starts morvex as a user would (no files, on the display) and waits for its main window;
# sets $pid.
start_attended() {
  launch xcb
  wait_until 60 shows_window "$pid" NORMAL ||
    fail "the main window never came up (stderr: $(stderr_of "$pid"))"
}

# Waits for process $1 to ask about the interrupted run; sets $question.
await_question() {
  wait_until 15 asks "$1" ||
    fail "no question (journals: $(journal_folder); stderr: $(stderr_of "$1"))"
  question=$(question_of "$1")
  if [[ -n ${MORVEX_E2E_SCREENSHOT:-} ]]; then
    sleep 0.5
    import -window root "$MORVEX_E2E_SCREENSHOT"
  fi
}

# The question of process $1 stays away for $2 seconds after its main window is up.
expect_no_question() {
  if wait_until "$2" asks "$1"; then
    fail "a question came up (journals: $(journal_folder))"
  fi
}

# Presses keys $2... in window $1, as the user at the keyboard.
press_in() {
  local window=$1
  shift
  xdotool windowactivate --sync "$window" 2>/dev/null
  xdotool key --clearmodifiers "$@"
}

# Answers the question of process $1 with key $2: Return (はい, the default) or Escape
# (いいえ).
answer() {
  press_in "$question" "$2"
  wait_until 10 asks_nothing "$1" || fail "the question stayed after $2"
}
asks_nothing() {
  ! asks "$1"
}

# Nothing converts for a while after the answer: taking the run back does not start it.
expect_nothing_started() {
  local logged
  logged=$(rows_of_last_run)
  sleep 2
  ! converters_of "$1" >/dev/null || fail "a conversion started without the user"
  [[ -z $(temporaries "$1") && $(rows_of_last_run) == "$logged" ]] ||
    fail "a conversion started without the user"
}

# Starts the run of process $1 from its menu, by keyboard: 変換(&E), 実行(&G).
start_run_by_keyboard() {
  press_in "$(main_window_of "$1")" alt+e
  wait_until 10 window_of "$1" '' DROPDOWN_MENU >/dev/null || fail "the menu 変換 did not open"
  xdotool key --clearmodifiers g
  wait_until 10 converters_of "$1" >/dev/null || fail "the run did not start from its menu"
}

# Waits for the message that ends the run of process $1, and closes it.
await_run_end_message() {
  wait_until 60 window_of "$1" '^情報$' DIALOG >/dev/null ||
    fail "the run never ended with its message (stderr: $(stderr_of "$1"))"
  press_in "$(window_of "$1" '^情報$' DIALOG)" Return
}

# Closes the main window of process $1 with Ctrl+W and expects a clean end.
close_attended() {
  press_in "$(main_window_of "$1")" ctrl+w
  await_end "$1" 30
  ((status == 0)) || fail "exit status $status after Ctrl+W (stderr: $(stderr_of "$1"))"
}

# After a run taken back and run to its end, the batch is whole: every clip converted once
# under its own name in folder $1, as the container the interrupted run chose, and nothing
# of the interrupted run left. The remaining arguments name the clips the taken-back run
# was to convert, in order.
expect_batch_whole() {
  local folder=$1 expected n i=0
  shift
  [[ $(outputs "$folder") == "$(printf 'clip%s.avi\n' 1 2 3)" ]] ||
    fail "the outputs are not each clip once under its own name:" \
      "$(outputs "$folder" | paste -sd ' ')"
  for n in 1 2 3; do expect_whole_clip "$folder/clip$n.avi"; done
  expected=$(for n in "$@"; do printf '%03d_clip%s.avi\n' $((++i)) "$n"; done)
  [[ $(rows_of_last_run) == "$expected" ]] ||
    fail "the taken-back run converted $(rows_of_last_run | paste -sd ' '), not" \
      "$(paste -sd ' ' <<<"$expected")"
  [[ -z $(temporaries) ]] || fail "temporary outputs were left: $(temporaries)"
}

# A run that ended, and the program with it, leaves no journal.
expect_journal_gone() {
  wait_until 5 eval '! journals_left' || fail "a journal outlived its run: $(journal_folder)"
}

# The end countdown of process $1, titled as the main window and the splash are; the splash
# is long gone by the end of a run.
countdown_of() {
  window_of "$1" '^morvex ver' DIALOG
}

# The next attended start after a crash: the settings changed meanwhile, the question is
# answered はい, the run started from the menu and run to its end. The arguments name the
# clips the taken-back run is to convert, in order.
take_back_and_run() {
  write_settings "$elsewhere" 0
  start_desktop
  start_attended
  await_question "$pid"
  answer "$pid" Return
  [[ -z $(journal_folder) ]] || fail "the journal was kept: $(journal_folder)"
  start_run_by_keyboard "$pid"
  await_run_end_message "$pid"
  expect_batch_whole "$out" "$@"
  expect_journal_gone
  [[ -z $(outputs "$elsewhere") ]] ||
    fail "outputs went to the folder now chosen: $(outputs "$elsewhere")"
  close_attended "$pid"
}

case $case_name in
  killed-mid-file)
    # Killed while the second file converts: the first stays, whole; the second never
    # appears under its name; the journal knows both.
    crash_while_converting 1 "${clips[@]}"
    expect_whole_clip "$out/clip1.avi"
    expect_row "$(journal_of "$crashed")" 0 converted
    first=$(fingerprint "$out/clip1.avi")
    # The settings changed since: the run comes back with its own output folder and
    # container.
    write_settings "$elsewhere" 0

    start_desktop
    start_attended
    await_question "$pid"
    answer "$pid" Return
    # はい: the rest is listed, the interrupted run's leftovers go, and nothing starts by
    # itself.
    [[ -z $(temporaries "$crashed") ]] || fail "the interrupted run's temporary output was left"
    [[ -z $(journal_folder) ]] || fail "the journal was kept: $(journal_folder)"
    expect_nothing_started "$pid"
    start_run_by_keyboard "$pid"
    await_run_end_message "$pid"
    expect_batch_whole "$out" 2 3
    expect_journal_gone
    [[ $(fingerprint "$out/clip1.avi") == "$first" ]] || fail "clip1.avi was converted again"
    [[ -z $(outputs "$elsewhere") ]] ||
    fail "outputs went to the folder now chosen: $(outputs "$elsewhere")"
    close_attended "$pid"

    # Nothing is left to offer.
    start_attended
    expect_no_question "$pid" 4
    close_attended "$pid"
    ;;

  power-cut)
    # The program, its watchdog and its converter all stop at the same instant, mid-file:
    # none of them does anything more.
    launch offscreen "${clips[@]}"
    crashed=$pid
    converting() {
      temporary_begun "$crashed" 0 clip1.avi &&
        [[ $(row_of "$(journal_of "$crashed")" 0) == converting\ * ]]
    }
    wait_until 60 converting ||
      fail "the first row never converted (stderr: $(stderr_of "$crashed"))"
    watchdog=$(watchdogs_of "$crashed") || fail "no watchdog runs below morvex"
    converter=$(converters_of "$crashed") || fail "no converter runs below morvex"
    echo "$converter" >"$work/converters"
    kill_outright "$crashed" $watchdog $converter
    expect_no_converter_left
    expect_crash_left 0 clip1.avi
    journal=$(journal_of "$crashed")
    aside=${journal%.journal}.aside
    kept=$(sha256sum <"$journal")

    start_desktop
    start_attended
    await_question "$pid"
    answer "$pid" Escape
    # いいえ: the journal is set aside, whole, and what the converter left goes.
    [[ $(journal_folder) == "$(basename "$aside")" ]] ||
      fail "the journal was not set aside alone: $(journal_folder)"
    [[ $(sha256sum <"$aside") == "$kept" ]] || fail "the journal set aside is not as it was"
    [[ -z $(temporaries) ]] || fail "the temporary output was left: $(temporaries)"
    expect_nothing_started "$pid"
    [[ -z $(outputs) ]] || fail "something was converted: $(outputs)"
    close_attended "$pid"

    start_attended
    expect_no_question "$pid" 4
    [[ $(journal_folder) == "$(basename "$aside")" ]] || fail "the journal set aside went too early"
    close_attended "$pid"
    ;;

  two-at-once)
    # Two starts at the same moment: one of them asks, the other leaves the run alone. The
    # one that asks is killed while it asks: the run is offered again at the next start.
    crash_while_converting 0 "${clips[@]}"
    start_desktop
    launch xcb
    first=$pid
    launch xcb
    second=$pid
    wait_until 60 eval 'shows_window $first NORMAL && shows_window $second NORMAL' ||
      fail "the main windows never both came up"
    wait_until 15 eval 'asks $first || asks $second' || fail "neither start asked"
    sleep 3
    if asks "$first" && asks "$second"; then fail "both starts asked about the same run"; fi
    if asks "$first"; then asker=$first other=$second; else asker=$second other=$first; fi
    kill_outright "$asker"
    expect_no_question "$other" 2
    [[ $(journal_folder) == "run-$crashed-1.journal run-$crashed-1.lock" ]] ||
      fail "the journal did not outlive the start that asked: $(journal_folder)"
    start_attended
    await_question "$pid"
    answer "$pid" Escape
    [[ $(journal_folder) == "run-$crashed-1.aside" ]] ||
      fail "the journal was not set aside once: $(journal_folder)"
    ! asks "$other" || fail "the other start asked after all"
    close_attended "$pid"
    close_attended "$other"
    ;;

  killed-twice)
    # The batch taken back is killed in its turn, on its first file: its own journal offers
    # that file and the next one again, and the first, converted before, stays as it is.
    crash_while_converting 1 "${clips[@]}"
    first=$(fingerprint "$out/clip1.avi")
    start_desktop
    start_attended
    await_question "$pid"
    answer "$pid" Return
    start_run_by_keyboard "$pid"
    attended=$pid
    converting_again() {
      temporary_begun "$attended" 0 clip2.avi &&
        [[ $(row_of "$(journal_of "$attended")" 0) == converting\ * ]]
    }
    wait_until 30 converting_again || fail "the run taken back never converted clip2.avi"
    grep -c '^row ' "$(journal_of "$attended")" | grep -qx 2 ||
      fail "the run taken back did not journal its two files: $(cat "$(journal_of "$attended")")"
    kill_outright "$attended"
    expect_no_converter_left
    [[ ! -e $out/clip2.avi ]] || fail "a partial output carries the final name clip2.avi"
    crashed=$attended
    take_back_and_run 2 3
    [[ $(fingerprint "$out/clip1.avi") == "$first" ]] || fail "clip1.avi was converted again"
    ;;

  unattended-leaves-it)
    # A run started with files asks nobody and leaves another run's journal and its
    # leftovers as they are, with nobody there and on a display alike; its own journal lives
    # as long as it runs.
    crash_while_converting 1 "${clips[@]}"
    cp -a "$journals" "$work/journals-before"
    left=$(temporaries "$crashed")
    expect_left_alone() {
      diff -r "$work/journals-before" "$journals" >&2 ||
        fail "the other run's journal folder changed"
      [[ $(temporaries) == "$left" ]] ||
        fail "the other run's temporary output was touched: $(temporaries)"
      [[ -z $(temporaries "$pid") ]] || fail "the run left its own temporary output"
    }
    make_clip "$inputs/clip4.avi" "$clip_seconds"
    make_clip "$inputs/clip5.avi" "$clip_seconds"
    launch offscreen "$inputs/clip4.avi"
    own=$(journal_of "$pid")
    wait_until 30 test -s "$own" || fail "the unattended run kept no journal of its own"
    grep -qF "$inputs/clip4.avi" "$own" || fail "its journal does not list its file: $(cat "$own")"
    grep -q 'clip[123]' "$own" && fail "its journal took the other run's files: $(cat "$own")"
    await_end "$pid" 60
    ((status == 0)) || fail "exit status $status, expected 0 (stderr: $(stderr_of "$pid"))"
    expect_whole_clip "$out/clip4.avi"
    expect_left_alone

    start_desktop
    launch xcb "$inputs/clip5.avi"
    until process_gone "$pid"; do
      ! asks "$pid" || fail "a start with files asked about the interrupted run"
      sleep 0.1
    done
    await_end "$pid" 5
    ((status == 0)) || fail "exit status $status on a display (stderr: $(stderr_of "$pid"))"
    expect_whole_clip "$out/clip5.avi"
    expect_left_alone
    ;;

  killed-in-splash)
    # Killed before any run began: there is no batch to offer, and start-up goes on.
    launch offscreen "${clips[@]}"
    crashed=$pid
    wait_until 30 catches_signal "$crashed" 15 || fail "morvex never came up"
    kill_outright "$crashed"
    [[ -z $(outputs) && -z $(temporaries) ]] || fail "a conversion began: $(ls -A "$out")"
    ! journals_left || fail "a journal was begun before the run: $(journal_folder)"
    start_desktop
    start_attended
    expect_no_question "$pid" 4
    close_attended "$pid"
    ;;

  killed-as-converter-starts)
    # The first row's converter has been started but has written nothing yet. A stand-in
    # converter holds that moment, once, until the test kills morvex.
    real_ffmpeg=$(readlink -f "$runnable/ffmpeg")
    rm -f "$app/ffmpeg"
    cat >"$app/ffmpeg" <<SCRIPT
#!/bin/sh
for argument; do
  if [ "\$argument" = "${clips[0]}" ] && mkdir "$work/held" 2>/dev/null; then exec sleep 300; fi
done
exec "$real_ffmpeg" "\$@"
SCRIPT
    chmod +x "$app/ffmpeg"
    launch offscreen "${clips[@]}"
    crashed=$pid
    holding() {
      [[ -d $work/held ]] && converters_of "$crashed" >/dev/null &&
        [[ $(row_of "$(journal_of "$crashed")" 0) == converting\ * ]]
    }
    wait_until 60 holding || fail "the first row never began (stderr: $(stderr_of "$crashed"))"
    kill_outright "$crashed"
    expect_no_converter_left
    [[ -z $(temporaries) && -z $(outputs) ]] || fail "the held converter wrote: $(ls -A "$out")"
    take_back_and_run 1 2 3
    ;;

  killed-between-rows)
    # The first file is whole under its name and the journal says so; the second row has
    # not begun. A tracer holds morvex at the first system call that looks at the second
    # output's name, which is where a row begins.
    tracing=(-P "$out/clip2.avi" -e inject=all:delay_enter=60000000:when=1)
    launch_under_tracer "${clips[@]}"
    between() {
      [[ -f $out/clip1.avi ]] &&
        [[ $(row_of "$(journal_of "$crashed")" 0) == converted\ * ]] &&
        [[ $(row_of "$(journal_of "$crashed")" 1) == waiting\ * ]] && held_by_tracer
    }
    wait_until 60 between || fail "morvex was never held between the rows"
    kill_held
    [[ $(outputs) == clip1.avi ]] || fail "the first row is not alone converted: $(outputs)"
    expect_whole_clip "$out/clip1.avi"
    [[ -z $(temporaries) ]] || fail "a temporary output was left: $(temporaries)"
    expect_row "$(journal_of "$crashed")" 1 waiting
    first=$(fingerprint "$out/clip1.avi")
    take_back_and_run 2 3
    [[ $(fingerprint "$out/clip1.avi") == "$first" ]] || fail "clip1.avi was converted again"
    ;;

  killed-before-placing)
    # The first file is converted whole, and a tracer holds morvex at the system call that
    # gives the output its name, before it is made: killed there, the whole output never got
    # its name, so it is offered again, and what it was written as goes.
    tracing=(-e trace=renameat2 -e inject=renameat2:delay_enter=60000000:when=1)
    launch_under_tracer "${clips[@]}"
    converted() {
      [[ -n $(temporaries "$crashed") ]] && ! pgrep -P "$crashed" >/dev/null && held_by_tracer
    }
    wait_until 60 converted || fail "morvex was never held at naming its first output"
    kill_held
    [[ -z $(outputs) ]] || fail "an output got its name: $(outputs)"
    expect_row "$(journal_of "$crashed")" 0 converting
    whole=$(temporaries "$crashed")
    expect_whole_clip "$out/$whole"
    take_back_and_run 1 2 3
    [[ ! -e $out/$whole ]] || fail "the interrupted run's output under its temporary name was left"
    ;;

  killed-after-placing)
    # The first file is converted and has its name, and a tracer holds morvex on its way
    # back from giving it, before the journal could hear of it: killed there, the file is
    # known converted all the same (its temporary name is gone, its planned name holds it),
    # and only the other two come back.
    tracing=(-e trace=renameat2 -e inject=renameat2:delay_exit=60000000:when=1)
    launch_under_tracer "${clips[@]}"
    placed() {
      [[ -e $out/clip1.avi ]] && held_by_tracer
    }
    wait_until 60 placed || fail "morvex was never held after naming its first output"
    kill_held
    expect_whole_clip "$out/clip1.avi"
    first=$(fingerprint "$out/clip1.avi")
    take_back_and_run 2 3
    [[ $(fingerprint "$out/clip1.avi") == "$first" ]] || fail "clip1.avi was converted again"
    ;;

  killed-in-countdown)
    # The batch taken back runs to its end and the end action, シャットダウン, counts down:
    # killed then, the program leaves a finished batch, and nothing to offer. The system bus
    # is nobody's, so the countdown could never reach the machine.
    crash_while_converting 1 "${clips[@]}"
    write_settings "$out" 1 2
    start_desktop
    start_attended
    await_question "$pid"
    answer "$pid" Return
    start_run_by_keyboard "$pid"
    wait_until 60 countdown_of "$pid" >/dev/null ||
      fail "the end countdown never came up (stderr: $(stderr_of "$pid"))"
    kill_outright "$pid"
    expect_batch_whole "$out" 2 3
    start_attended
    expect_no_question "$pid" 4
    [[ -z $(journal_folder) ]] || fail "the journal folder holds $(journal_folder)"
    close_attended "$pid"
    ;;

  odd-journals)
    # What stands in the journal folder may be no journal a run left: a pipe nobody writes,
    # a link to a journal elsewhere, a file cut short, an empty one, one of a later version,
    # one that cannot be read, one whose run is alive. Start-up comes up and asks nothing.
    mkdir -p "$journals" "$work/elsewhere-journal"
    chmod 700 "$state" "$state/morvex" "$journals"
    whole() {
      printf 'morvex-journal 1\n'
      printf 'preset %s 0 x\n' 0 1 2
      printf 'preset 3 1 avi\nfolder %s\nend-action 0\n' "$out"
      printf 'row waiting %s \n' "${clips[@]}"
      printf 'listed\n'
    }
    mkfifo "$journals/run-101-1.journal"
    whole >"$work/elsewhere-journal/run-102-1.journal"
    ln -s "$work/elsewhere-journal/run-102-1.journal" "$journals/run-102-1.journal"
    whole | head -c 60 >"$journals/run-103-1.journal"
    : >"$journals/run-104-1.journal"
    whole | sed '1s/ 1$/ 2/' >"$journals/run-105-1.journal"
    whole >"$journals/run-106-1.journal"
    (exec 9>"$journals/run-106-1.lock" && flock 9 && exec sleep 300) &
    holder=$!
    at_exit 'kill "$holder" 2>/dev/null'
    wait_until 10 eval '! flock -n "$journals/run-106-1.lock" true' || fail "flock did not lock"
    unreadable=
    if ((EUID != 0)); then
      whole >"$journals/run-107-1.journal"
      chmod 000 "$journals/run-107-1.journal"
      unreadable=run-107-1.journal
    fi
    start_desktop
    start_attended
    expect_no_question "$pid" 4
    [[ -p $journals/run-101-1.journal ]] || fail "the pipe was replaced"
    [[ -L $journals/run-102-1.journal ]] || fail "the link was replaced"
    cmp -s <(whole) "$work/elsewhere-journal/run-102-1.journal" ||
      fail "the journal behind the link was changed"
    [[ ! -e $journals/run-103-1.journal && -f $journals/run-103-1.aside ]] ||
      fail "the journal cut short was not set aside: $(journal_folder)"
    [[ ! -e $journals/run-104-1.journal && -f $journals/run-104-1.aside ]] ||
      fail "the empty journal was not set aside: $(journal_folder)"
    [[ -f $journals/run-105-1.journal ]] || fail "the later version's journal was not left for it"
    cmp -s <(whole) "$journals/run-106-1.journal" || fail "the live run's journal was touched"
    [[ -z $unreadable || -f $journals/$unreadable ]] || fail "the unreadable journal went"
    [[ -z $(outputs) ]] || fail "something was converted: $(outputs)"
    close_attended "$pid"
    # Among them, a journal of a run that is over is still found, and offered: the others
    # were passed over, not taken for journals that do not read.
    whole >"$journals/run-108-1.journal"
    start_attended
    await_question "$pid"
    answer "$pid" Escape
    [[ -f $journals/run-108-1.aside && -p $journals/run-101-1.journal &&
      -L $journals/run-102-1.journal && -f $journals/run-105-1.journal &&
      -f $journals/run-106-1.journal ]] ||
      fail "the journal folder is not as expected: $(journal_folder)"
    close_attended "$pid"
    if ((EUID == 0)); then
      echo "PASS [$case_name] (an unreadable journal not tried: root reads every file)"
      exit 0
    fi
    ;;

  *)
    echo "unknown case: $case_name" >&2
    exit 2
    ;;
esac
echo "PASS [$case_name]"
