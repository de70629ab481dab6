#!/usr/bin/env bash
# The Debian package as a user gets it: built from this build tree, without
# lintian errors, with a launcher, AppStream data and manual pages that pass
# their checks, and programs that, unpacked into a scratch root, find their
# skins, icons, handshake file and settings in the installed layout.
#   check-package.sh BUILD_FOLDER
# Exit status 77 (skipped) when a tool the check needs is not installed.
set -euo pipefail
build=$(cd "$1" && pwd)

for tool in cpack dpkg-deb lintian desktop-file-validate appstreamcli man; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is not installed"
        exit 77
    fi
done

work=$(mktemp -d)
simulator=""
cleanup() {
    [[ -z $simulator ]] || kill "$simulator" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
step() { echo "--- $*"; }

step "building the package"
if ! cpack --config "$build/CPackConfig.cmake" -B "$work/packages" >"$work/cpack.log" 2>&1; then
    cat "$work/cpack.log"
    exit 1
fi
deb=$(echo "$work"/packages/*.deb)
dpkg-deb --field "$deb" Package Version Depends Recommends

step "lintian"
lintian --allow-root --fail-on error --tag-display-limit 0 "$deb" || fail "lintian reports errors"

root="$work/root"
dpkg-deb -x "$deb" "$root"
share="$root/usr/share"

step "desktop entry, AppStream data, icons"
desktop-file-validate "$share/applications/j460-config.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$share/metainfo/com.vaskorin.j460config.metainfo.xml" || fail "appstreamcli validate"
for size in 16x16 22x22 24x24 32x32 48x48 64x64 128x128 256x256; do
    [[ -s $share/icons/hicolor/$size/apps/j460-config.png ]] || fail "no $size icon"
done
[[ -s $share/icons/hicolor/scalable/apps/j460-config.svg ]] || fail "no scalable icon"
[[ -s $share/bash-completion/completions/j460ctl ]] || fail "no bash completion"
rule="$root/usr/lib/udev/rules.d/60-j460-keyboard.rules"
[[ -s $rule ]] || fail "no udev rule"
# Every rule that opens a node of the keyboard on USB names its vendor
# interface: the ordinary keyboard interface carries the user's keystrokes.
while IFS= read -r line; do
    [[ $line == *'DEVPATH=="/devices/virtual/misc/uhid/*"'* || $line == *'ATTRS{bInterfaceNumber}=="01"'* ]] \
        || fail "the udev rule opens more than the vendor interface: $line"
done < <(grep -v '^#' "$rule" | grep 'uaccess')

# The installed programs, with settings and runtime files of their own.
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/runtime"
export QT_QPA_PLATFORM=offscreen
# Off the desktop's session bus: the installed program offers no service
# there, so j460ctl meets it as it meets a program out of its reach.
export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-bus"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
bin="$root/usr/bin"

step "manual pages"
manual() { MANWIDTH=1000 man --no-hyphenation --no-justification --warnings -l "$share/man/man1/$1.1.gz" 2>&1; }
for page in j460-config j460ctl j460-sim; do
    [[ -n $(manual "$page") ]] || fail "no manual page $page(1)"
done
j460ctl_page=$(manual j460ctl)
# Each command of the help by its words, and each option.
while read -r command; do
    grep -qF -- "$command" <<<"$j460ctl_page" || fail "man j460ctl lacks the command '$command'"
done < <("$bin/j460ctl" --help | sed -n '/^Commands:/,/^$/p' | grep '^  ' | grep -oE '^  [a-z]+( [a-z]+)?' | sed 's/^  //')
while read -r option; do
    grep -qF -- "$option" <<<"$j460ctl_page" || fail "man j460ctl lacks the option '$option'"
done < <("$bin/j460ctl" --help | grep -oE '^  --[a-z-]+' | sed 's/^ *//')
while read -r name; do
    grep -qF -- "$name" <<<"$j460ctl_page" || fail "man j460ctl lacks the name '$name'"
done < <("$bin/j460ctl" --complete set effect "" && "$bin/j460ctl" --complete set colour "")

step "j460-config --help"
"$bin/j460-config" --help | tee "$work/config-help.txt"
folder() { sed -n "s/^  $1 *//p" "$work/config-help.txt"; }
[[ -f "$(folder skins)skin_main.ini" ]] || fail "j460-config does not find its skins"
for file in Icon.ico IconUnplug.ico firmware-handshake.txt; do
    [[ -f "$(folder 'icons, fonts')$file" ]] || fail "j460-config does not find $file"
done
[[ $(folder settings) == "$XDG_CONFIG_HOME/j460-config/" ]] || fail "the settings are not in XDG_CONFIG_HOME"

step "j460ctl --simulate info against the installed emulator"
export J460_SIMULATE="$work/sim.socket"
"$bin/j460-sim" --socket "$J460_SIMULATE" --state "$work/memory.bin" </dev/null >"$work/sim.log" 2>&1 &
simulator=$!
for _ in $(seq 100); do
    grep -q serving "$work/sim.log" && break
    sleep 0.1
done
"$bin/j460ctl" --simulate info | tee "$work/info.txt" || fail "j460ctl --simulate info"
grep -q "3.03" "$work/info.txt" || fail "info does not show the emulator's firmware 3.03"
"$bin/j460ctl" --simulate profile commit || fail "j460ctl --simulate profile commit"
[[ -n $(ls -A "$XDG_CONFIG_HOME/j460-config" 2>/dev/null) ]] || fail "j460ctl keeps no settings in XDG_CONFIG_HOME"

step "the installed j460-config builds its window from the installed skins"
# Only a program whose main window is built answers on its instance channel;
# j460ctl then refuses to change settings files beside it (before it looks
# at the file it was given).
beside_program() { [[ $("$bin/j460ctl" macro import "$work/none.macro" 2>&1) == *"j460-config is running"* ]]; }
"$bin/j460-config" Hide --simulate >"$work/program.log" 2>&1 &
program=$!
for _ in $(seq 100); do
    beside_program && break
    sleep 0.2
done
if beside_program; then
    "$bin/j460-config" Destroy
    for _ in $(seq 50); do
        kill -0 "$program" 2>/dev/null || break
        sleep 0.2
    done
else
    fail "the installed j460-config did not build its window"
fi
if kill -0 "$program" 2>/dev/null; then
    fail "the installed j460-config did not end when asked"
    kill "$program"
fi
wait "$program" || true
cat "$work/program.log"

if ((failures)); then
    echo "package check: $failures failed"
    exit 1
fi
echo "package check: passed"
