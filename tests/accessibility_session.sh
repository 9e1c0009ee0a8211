#!/usr/bin/env bash
# Runs a command in a desktop session of its own: an Xvfb, a session bus and
# an accessibility bus (as a desktop starts them), in a private runtime
# folder; stops them all, by process id, when the command ends.
#   accessibility_session.sh COMMAND...
set -euo pipefail
pids=()
work=$(mktemp -d)
# The machine's first process may not reap orphans (the bus daemons): a
# zombie counts as gone.
alive() { [ -e "/proc/$1" ] && ! grep -qE '^[0-9]+ \(.*\) Z' "/proc/$1/stat" 2>/dev/null; }
stop() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do
        wait "$pid" 2>/dev/null || true
        for _ in $(seq 40); do alive "$pid" || break; sleep 0.05; done
    done
    rm -rf "$work"
}
trap stop EXIT
launcher=
for dir in /usr/libexec /usr/lib/at-spi2-core /usr/lib; do
    [ -x "$dir/at-spi-bus-launcher" ] && launcher=$dir/at-spi-bus-launcher && break
done
[ -n "$launcher" ] || { echo "Skipped"; echo "at-spi-bus-launcher is not installed (at-spi2-core)"; exit 77; }
command -v dbus-launch >/dev/null || { echo "Skipped"; echo "dbus-launch is not installed (dbus-x11)"; exit 77; }

chmod 700 "$work"
export XDG_RUNTIME_DIR=$work
# A home of the session's own: dbus-launch notes its bus under ~/.dbus, and
# the bus's services keep settings and caches under the XDG folders.
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share \
    XDG_CACHE_HOME=$work/home/.cache
mkdir -p "$HOME"
unset AT_SPI_BUS_ADDRESS NO_AT_BRIDGE
# -noreset: the accessibility bus publishes its address on the root window,
# which the server would drop when its last client leaves.
exec {fd}<> <(:)
Xvfb -displayfd "$fd" -screen 0 1024x768x24 -nolisten tcp -noreset 2>/dev/null &
pids+=($!)
read -r -u "$fd" number
export DISPLAY=":$number" SKELMIRA_BACKEND=x11
eval "$(dbus-launch --sh-syntax)"
pids+=("$DBUS_SESSION_BUS_PID")
"$launcher" --launch-immediately >/dev/null 2>&1 &
pids+=($!)
status=0
"$@" || status=$?
exit $status
