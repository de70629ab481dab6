#!/bin/sh
# j460ctl against j460-sim with the HID trace on: the commands whose traces
# the guest test compares. The same script runs in the Linux guest (j460-sim
# --uhid, j460ctl on hidraw) and on the build machine (the socket).
#
# usage: scenario.sh IMAGE.hex PROFILE.J460 OUT
# J460_SIM: the emulator and its transport options; J460_CTL: j460ctl in a
# portable layout; J460_ON_PLUG (optional): shell commands run once the
# keyboard is found, their output kept in on-plug.out.
# OUT gets trace.log (with a "# step NAME" line before each step's lines),
# status (NAME EXIT-STATUS per step, and "found 0" once the keyboard was
# found at the start), NAME.out and NAME.err per step,
# sim.log, and config-after-unplug/ (the settings folder after the failed commit).
set -u
image=$1 profile=$2 out=$3
mkdir -p "$out"
trace=$out/trace.log
config=$(dirname "$J460_CTL")/config

# The emulator's shell reads a pipe that stays open for the whole run.
mkfifo "$out/shell"
$J460_SIM --state "$out/memory.bin" <"$out/shell" >"$out/sim.log" 2>&1 &
exec 3>"$out/shell"

# wait_until COMMAND...: true once the command succeeds, false after 60 s.
wait_until() {
  tries=600
  until "$@"; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || return 1
    sleep 0.1
  done
}

# The keyboard is found with the given firmware version (untraced).
found() {
  "$J460_CTL" --json list 2>/dev/null | grep -q "\"version\": \"$1\""
}

shell() {
  echo "$1" >&3
}

# step NAME ARGUMENTS...: one traced j460ctl run.
step() {
  name=$1
  shift
  echo "# step $name" >>"$trace"
  J460_HID_TRACE=$trace "$J460_CTL" "$@" >"$out/$name.out" 2>"$out/$name.err"
  echo "$name $?" >>"$out/status"
}

wait_until found 3.03
echo "found $?" >>"$out/status"
[ -z "${J460_ON_PLUG:-}" ] || eval "$J460_ON_PLUG" >"$out/on-plug.out" 2>&1

step list --json list
step info --json info
step effect set effect Drip
step commit profile commit

# The update: from 3.01 to the test image's 3.03, across the reboot.
shell "version 0301"
wait_until found 3.01
step flash flash --yes "$image"
step info-after-flash --json info

# Profile 3 has a key remapped, so that selecting it makes the commit write
# blocks; the keyboard goes away at the 40th transfer, the commit's first
# block write.
step import profile import 3 "$profile"
shell "fault unplug-at 40"
wait_until grep -q "unplug-at = 40" "$out/sim.log"
step unplugged-commit profile select 3
cp -R "$config" "$out/config-after-unplug"
shell "plug"
wait_until found 3.03
step info-after-unplug --json info

shell "quit"
wait
rm -f "$out/shell"
