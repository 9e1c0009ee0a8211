#!/usr/bin/env bash
# What Orca itself says after a press: run inside accessibility_session.sh,
#   orca_test.sh SKELMIRA
# with a speech-dispatcher of the session's own whose one voice writes what
# it is given to a file instead of a sound card. The focus goes to
# "1000 x Rand" by Tab, Space presses it, and Orca must say the new count.
set -euo pipefail
program=$1
for command in orca speech-dispatcher xdotool; do
    command -v "$command" >/dev/null || { echo "Skipped"; echo "$command is not installed"; exit 77; }
done
modules=
for dir in /usr/lib/speech-dispatcher-modules /usr/lib64/speech-dispatcher-modules \
           /usr/lib/x86_64-linux-gnu/speech-dispatcher-modules; do
    [ -x "$dir/sd_generic" ] && modules=$dir && break
done
[ -n "$modules" ] || { echo "Skipped"; echo "speech-dispatcher's generic module is not installed"; exit 77; }

speech=$XDG_RUNTIME_DIR/speech
spoken=$speech/spoken.txt
mkdir -p "$speech/conf/modules" "$speech/log"
: > "$spoken"
cat > "$speech/conf/speechd.conf" <<CONF
LogLevel 3
LogDir "$speech/log"
AudioOutputMethod "libao"
AddModule "spoken" "sd_generic" "spoken.conf"
DefaultModule spoken
DefaultLanguage "en"
CONF
cat > "$speech/conf/modules/spoken.conf" <<CONF
GenericExecuteSynth "printf '%s\\\\n' \'\$DATA\' >> $spoken"
GenericCmdDependency "printf"
AddVoice "en" "MALE1" "spoken"
DefaultVoice "spoken"
CONF
# The generic voice runs a command, but speech-dispatcher opens a sound
# output all the same: libao's null driver is one that needs no device.
echo "default_driver=null" > "$HOME/.libao"

pids=()
stop() { for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done; }
trap stop EXIT
speech-dispatcher -s -t 0 -c unix_socket -S "$speech/socket" -C "$speech/conf" -m "$modules" -L "$speech/log" \
    >"$speech/log/out" 2>&1 &
pids+=($!)
export SPEECHD_ADDRESS=unix_socket:$speech/socket
for _ in $(seq 50); do [ -S "$speech/socket" ] && break; sleep 0.1; done

"$program" &
pids+=($!)
orca --replace --debug-file="$speech/log/orca" >"$speech/log/orca.out" 2>&1 &
pids+=($!)

# Waits until Orca has said $1 (a whole line) since line $2 of what it said.
said() {
    for _ in $(seq 150); do
        tail -n +"$(($2 + 1))" "$spoken" | grep -qxF "$1" && return 0
        sleep 0.1
    done
    echo "Orca did not say \"$1\"; it said:" >&2
    cat "$spoken" >&2
    return 1
}
said "Clear push button." 0
xdotool search --name '^Skelmira$' windowfocus --sync
mark=$(wc -l < "$spoken")
xdotool key Tab
said "1000 x Rand push button." "$mark"
mark=$(wc -l < "$spoken")
xdotool key space
said "Rand Count : 1000" "$mark"
echo "Orca said after the press:"
tail -n +"$((mark + 1))" "$spoken"
