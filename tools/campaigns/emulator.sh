# Sourced by the fault campaigns, with $sim set to j460-sim: a scratch folder
# ($work, removed at exit), the emulator serving there with its shell on file
# descriptor 3 and its answers in $work/sim.log, and ask(). A campaign that
# starts more defines campaign_cleanup, which runs first at exit.
work=$(mktemp -d)
sim_pid=
finish() {
    if declare -F campaign_cleanup >/dev/null; then campaign_cleanup; fi
    [[ -n $sim_pid ]] && { echo quit >&3 || true; wait "$sim_pid" || true; }
    rm -rf "$work"
}
trap finish EXIT

mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime" J460_SIMULATE="$work/sim.socket" LC_ALL=C
unset DISPLAY WAYLAND_DISPLAY # the model would set this desktop's key repeat
mkfifo "$work/shell"
: >"$work/sim.log" # there before the emulator opens it: ask() reads it at once
"$sim" --socket "$work/sim.socket" --state "$work/memory.bin" <"$work/shell" >>"$work/sim.log" 2>&1 &
sim_pid=$!
exec 3>"$work/shell"

# Sends a line to the emulator's shell and waits for its answer to contain $2.
ask() {
    local from
    from=$(stat -c %s "$work/sim.log")
    echo "$1" >&3
    for _ in $(seq 100); do
        tail -c +"$((from + 1))" "$work/sim.log" | grep -q -- "$2" && return 0
        sleep 0.05
    done
    echo "the emulator did not answer '$1'" >&2
    return 1
}
