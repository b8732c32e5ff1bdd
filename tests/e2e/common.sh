# What the shell tests share: failing with a message, a temporary folder removed at the end
# with whatever else was set up, a program folder laid out from the built program, test clips
# made with ffmpeg, a display of their own, and waits for a condition within a deadline.
# Sourced by each test; it sets no shell options of its own.
#
#   test_label  shown in every FAIL and SKIP line of the test (set it before failing)
#   work        the test's temporary folder, once make_work_folder has made it

test_label=${test_label:-}

fail() {
  echo "FAIL${test_label:+ [$test_label]}: $*" >&2
  exit 1
}

# Ends the test as skipped: ctest counts status 77 so where the test says SKIP_RETURN_CODE.
skip() {
  echo "SKIP${test_label:+ [$test_label]}: $*"
  exit 77
}

usage() {
  echo "usage: $0 $*" >&2
  exit 2
}

# ---- Cleaning up ---------------------------------------------------------------------------
# Commands run when the test ends, however it ends, the last added first: what was started
# goes before the folder it was started in.
exit_commands=()
at_exit() {
  exit_commands+=("$1")
}
run_exit_commands() {
  local i
  for ((i = ${#exit_commands[@]} - 1; i >= 0; i--)); do
    eval "${exit_commands[i]}"
  done
}
trap run_exit_commands EXIT

# Makes the temporary folder $work (morvex-NAME.XXXXXX), removed when the test ends.
make_work_folder() {
  work=$(mktemp -d "${TMPDIR:-/tmp}/morvex-$1.XXXXXX") || fail "cannot make a temporary folder"
  at_exit 'rm -rf "$work"'
}

# A home folder ($home) and a runtime folder only the user may enter ($work/runtime).
make_home() {
  home=$work/home
  mkdir -p "$home" "$work/runtime" || fail "cannot make the home folder"
  chmod 700 "$work/runtime"
}

# ---- The program ---------------------------------------------------------------------------
# $program is the built morvex, $runnable the folder laid out beside it (setting.ini,
# splash.jpg, the converter link).
expect_program() {
  [[ -x $program ]] || fail "no program at $program"
}

expect_converter_link() {
  [[ -x $runnable/ffmpeg ]] ||
    fail "no ffmpeg link in $runnable: was ffmpeg installed when the build was configured?"
}

# Lays out program folder $1 ($app by default): the program, then each file named after it
# that the runnable folder holds. The program finds its presets and converter beside its own
# resolved path, so it is copied, not linked; the converter link is copied as a link.
install_program() {
  local folder=$1 file
  shift
  mkdir -p "$folder" || fail "cannot make $folder"
  cp "$program" "$folder/morvex" || fail "cannot copy the program"
  for file in "$@"; do
    [[ -e $runnable/$file || -L $runnable/$file ]] || continue
    cp -P "$runnable/$file" "$folder/" || fail "cannot copy $file"
  done
}

# The environment the program runs in: the test's own home and runtime folders, no display.
morvex_environment() {
  morvex_env=(HOME="$home" QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8
    XDG_RUNTIME_DIR="$work/runtime")
}

# Fails when the sanitizers said anything in file $1: under them a fault can end the program
# with the very status a case expects.
expect_no_sanitizer_reports() {
  if grep -qE 'Sanitizer|runtime error:' "$1"; then
    cat "$1" >&2
    fail "the sanitizers reported a fault"
  fi
}

# ---- Clips ---------------------------------------------------------------------------------
# The converter that makes the clips ($clip_maker, ffmpeg from the path unless set), and
# output options given to it before the container (clip_codecs).
clip_maker=${clip_maker:-ffmpeg}
clip_codecs=()

# Makes AVI file $1: $2 seconds (default 1) of test picture of size $3 (default 160x120) at
# $4 frames a second (default 25), with a tone.
make_clip() {
  local file=$1 seconds=${2:-1} size=${3:-160x120} rate=${4:-25}
  "$clip_maker" -nostdin -v error -f lavfi -i "testsrc=size=$size:rate=$rate" \
    -f lavfi -i sine=frequency=440 -t "$seconds" -shortest "${clip_codecs[@]}" -f avi -y "$file"
  [[ -s $file ]] || fail "ffmpeg could not make the test clip $file"
}

# The same without sound, its picture in MPEG-4.
make_silent_clip() {
  local file=$1 seconds=${2:-1} size=${3:-160x120} rate=${4:-25}
  "$clip_maker" -nostdin -v error -f lavfi -i "testsrc=size=$size:rate=$rate" -t "$seconds" \
    -c:v mpeg4 -f avi -y "$file"
  [[ -s $file ]] || fail "ffmpeg could not make the test clip $file"
}

# Writes a setting.ini at $1 with one preset in each list: video parameters $2, audio
# parameters $3, container extension $4.
write_one_preset_each() {
  cat >"$1" <<INI
[videocodec]
COUNT=1
LABEL0=video
PARAM0=$2
[audiocodec]
COUNT=1
LABEL0=audio
PARAM0=$3
[size]
COUNT=1
LABEL0=same
PARAM0=
[container]
COUNT=1
LABEL0=container
PARAM0=$4
INI
}

# ---- Waiting -------------------------------------------------------------------------------
# Runs the command in the arguments after $1 every tenth of a second until it succeeds, for
# at most $1 seconds; status 1 when it never did.
wait_until() {
  local deadline=$((SECONDS + $1 + 1))
  shift
  until "$@"; do
    ((SECONDS < deadline)) || return 1
    sleep 0.1
  done
}

# Whether process $1 has ended: gone, or a zombie left for its parent to collect.
process_gone() {
  ! kill -0 "$1" 2>/dev/null || [[ $(ps -o stat= -p "$1" 2>/dev/null) == Z* ]]
}

# Whether process $1 catches signal number $2: its handler is in place.
catches_signal() {
  local mask
  mask=$(awk '$1 == "SigCgt:" { print $2 }' "/proc/$1/status" 2>/dev/null)
  [[ -n $mask ]] && ((0x$mask >> ($2 - 1) & 1))
}

# ---- A display of the test's own -----------------------------------------------------------
# Skips the test unless every tool named is installed.
require_tools() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || skip "$tool is not installed"
  done
}

# Starts Xvfb on a display number well away from the ones people and other tests use, and
# exports DISPLAY: a server that finds its number taken ends at once, and the next number is
# tried. Stopped when the test ends.
start_display() {
  local number
  xvfb_pid=
  for _ in 1 2 3 4 5 6 7 8 9 10; do
    number=$((200 + RANDOM % 800))
    [[ -e /tmp/.X$number-lock || -e /tmp/.X11-unix/X$number ]] && continue
    export DISPLAY=:$number
    # -noreset: the server must not reset when a probing client leaves.
    Xvfb "$DISPLAY" -screen 0 1280x1024x24 -nolisten tcp -noreset 2>"$work/xvfb.log" &
    xvfb_pid=$!
    wait_until 10 display_alive && break
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
    xvfb_pid=
  done
  [[ -n $xvfb_pid ]] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  at_exit 'kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null'
}
display_alive() {
  kill -0 "$xvfb_pid" 2>/dev/null && xprop -root >/dev/null 2>&1
}

# The visible window of process $1 whose title matches $2 and whose type is $3 (DIALOG,
# NORMAL), printed: the first of the types the window names, the others being fallbacks.
window_of() {
  local id
  for id in $(xdotool search --all --onlyvisible --pid "$1" --name "$2" 2>/dev/null); do
    if xprop -id "$id" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q "= _NET_WM_WINDOW_TYPE_$3\b"; then
      echo "$id"
      return 0
    fi
  done
  return 1
}

# The visible top-level window of process $1 of type $2 (NORMAL or DIALOG), printed.
window_of_type() {
  window_of "$1" 'morvex' "$2"
}

# Whether process $1 shows a window of type $2.
shows_window() {
  window_of_type "$1" "$2" >/dev/null
}
