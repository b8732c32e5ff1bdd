#!/usr/bin/env bash
# Checks the Debian package that `cpack --preset deb` made: what it holds, what it depends
# on, and that the packaged program converts a clip. Nothing is installed: the package is
# unpacked into a temporary root, and the program is started there through its command
# link, in a program folder its user cannot write, as it lies after `apt install`.
#
# usage: deb_check.sh PACKAGE.deb
set -uo pipefail
source "$(dirname "$0")/../e2e/common.sh"

readonly run_limit=30  # seconds; the conversion itself takes about one
readonly folder=./usr/lib/morvex

test_label=deb
(($# == 1)) || usage "PACKAGE.deb"
package=$1
[[ -f $package ]] || fail "no package at $package"
for tool in dpkg-deb ffmpeg ffprobe; do
  command -v "$tool" >/dev/null || fail "$tool is not installed"
done

# ---- Contents ------------------------------------------------------------------------------
# Lines of `dpkg-deb -c`: mode, owner, size, date, time, name (and "-> target" for a link).
listing=$(dpkg-deb -c "$package") || fail "dpkg-deb cannot list $package"
entry() {
  awk -v name="$1" '$6 == name { print $1, $2 ($7 == "" ? "" : " " $7 " " $8) }' <<<"$listing"
}
expect_entry() {
  local name=$1 pattern=$2 found
  found=$(entry "$name")
  [[ $found =~ ^$pattern$ ]] || fail "$name: expected '$pattern', found '${found:-nothing}'"
}
expect_entry "$folder/morvex" '-rwxr-xr-x root/root'
expect_entry "$folder/setting.ini" '-rw-r--r-- root/root'
expect_entry "$folder/splash.jpg" '-rw-r--r-- root/root'
# The converter of the package's ffmpeg dependency, never one of the build machine's.
expect_entry "$folder/ffmpeg" 'lrwxrwxrwx root/root -> /usr/bin/ffmpeg'
# Relative, so that the program folder is found from the command's resolved path.
expect_entry ./usr/bin/morvex 'lrwxrwxrwx root/root -> \.\./lib/morvex/morvex'
expect_entry ./usr/share/applications/morvex.desktop '-rw-r--r-- root/root'
for size in 16 24 32 48 64 128 256; do
  expect_entry "./usr/share/icons/hicolor/${size}x${size}/apps/morvex.png" '-rw-r--r-- root/root'
done
# The settings are the user's: a shipped morvex.ini would be replaced by every upgrade.
[[ -z $(entry "$folder/morvex.ini") ]] || fail "the package holds a morvex.ini"
outside=$(awk '$6 != "./" && $6 !~ /^\.\/usr\// { print $6 }' <<<"$listing")
[[ -z $outside ]] || fail "files outside /usr: $outside"

# ---- Control fields ------------------------------------------------------------------------
field() {
  dpkg-deb -f "$package" "$1" || fail "dpkg-deb cannot read the field $1"
}
[[ $(field Package) == morvex ]] || fail "package name: $(field Package)"
[[ $(basename "$package") == "morvex_$(field Version)_$(field Architecture).deb" ]] ||
  fail "file name $(basename "$package") does not follow name_version_architecture.deb"
[[ $(field Section) == video ]] || fail "section: $(field Section)"
[[ $(field Maintainer) =~ ^.+\ \<.+@.+\>$ ]] || fail "maintainer: $(field Maintainer)"
[[ -n $(field Description) ]] || fail "no description"

# The names in Depends, without versions or alternatives.
depends=$(field Depends | tr ',|' '\n' | awk '{ print $1 }' | sort -u)
required=(libqt6core6 libqt6gui6 libqt6widgets6 ffmpeg fonts-ipafont-gothic
  qt6-translations-l10n)
# The platform plugin that shows windows and the splash picture's reader: whichever of this
# machine's packages holds them must be a dependency too.
for plugin in platforms/libqxcb.so imageformats/libqjpeg.so; do
  owner=$(dpkg -S "*/qt6/plugins/$plugin" 2>/dev/null | head -n 1 | cut -d: -f1)
  [[ -n $owner ]] || fail "no installed package holds the Qt plugin $plugin"
  required+=("$owner")
done
for name in "${required[@]}"; do
  grep -qx -- "$name" <<<"$depends" || fail "Depends lacks $name: $(field Depends)"
done

# ---- The packaged program at work ---------------------------------------------------------
make_work_folder deb
# The program folder is made read-only below: writable again, so that it can be removed.
at_exit 'chmod -R u+w "$work" 2>/dev/null'
chmod 755 "$work"
root=$work/root
make_home
mkdir -p "$root" "$work/in"
dpkg-deb -x "$package" "$root" || fail "dpkg-deb cannot unpack $package"
program_folder=$root/${folder#./}
chmod a-w "$program_folder"

clip=$work/in/clip.avi
make_clip "$clip"
chmod 644 "$clip"

# Root writes anywhere: as root the program runs as nobody, like any user of the installed
# package.
as_user=()
if (($(id -u) == 0)); then
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
  chown nobody:nogroup "$home" "$work/runtime"
fi
chmod 700 "$work/runtime"
env -i PATH=/usr/bin:/bin HOME="$home" XDG_RUNTIME_DIR="$work/runtime" \
  QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 \
  timeout --kill-after=5 "$run_limit" "${as_user[@]}" "$root/usr/bin/morvex" "$clip" \
  >"$work/stdout" 2>"$work/stderr"
status=$?
((status != 124 && status != 137)) || fail "morvex did not end within $run_limit s"
((status == 0)) || fail "exit status $status (stderr: $(cat "$work/stderr"))"

# With no settings saved, the output goes to the home folder.
output=$home/clip.mp4
[[ -f $output ]] || fail "no output at $output (home holds: $(ls -A "$home"))"
probe=$(ffprobe -v error -show_entries stream=codec_type:format=duration -of default=nw=1 \
  "$output") || fail "ffprobe cannot read $output"
grep -qx 'codec_type=video' <<<"$probe" || fail "no video stream in $output: $probe"
grep -qx 'codec_type=audio' <<<"$probe" || fail "no audio stream in $output: $probe"
awk -F= '$1 == "duration" { ok = ($2 > 0.8 && $2 < 1.3) } END { exit !ok }' <<<"$probe" ||
  fail "duration of $output is not about 1 s: $probe"

# The settings could not be written beside the program, and nothing was left trying.
left=$(find "$program_folder" -mindepth 1 -maxdepth 1 ! -name morvex ! -name setting.ini \
  ! -name splash.jpg ! -name ffmpeg -printf '%f\n')
[[ -z $left ]] || fail "the program left files in its folder: $left"
echo "PASS [deb] $(basename "$package")"
