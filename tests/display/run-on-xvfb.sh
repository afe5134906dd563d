#!/usr/bin/env bash
# Runs one test program on a private X display: Xvfb (or, with
# --xorg-dummy, Xorg with the dummy video driver) on a display number it
# picks itself, 1600 x 900 at depth 24, openbox as the window manager, and a
# fresh data root, settings folder and temporary folder. Everything started
# here is stopped when the script ends, however it ends.
#
#   run-on-xvfb.sh [--xorg-dummy] PROGRAM [ARGS...]
#
# Waits are generous for a loaded machine but bounded; a display or window
# manager that does not come up fails the run with a message. Without Xorg
# or its dummy driver the --xorg-dummy run is skipped (exit code 77).
set -u

server=xvfb
if [ "${1:-}" = "--xorg-dummy" ]; then
    server=xorg
    shift
fi
program=${1:?usage: run-on-xvfb.sh [--xorg-dummy] PROGRAM [ARGS...]}
shift

if [ $server = xorg ]; then
    if ! command -v Xorg >/dev/null 2>&1 || [ ! -e /usr/lib/xorg/modules/drivers/dummy_drv.so ]; then
        echo "run-on-xvfb: Xorg with the dummy video driver is not installed (scripts/setup installs it); skipped" >&2
        exit 77
    fi
fi
for tool in Xvfb openbox xprop; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "run-on-xvfb: $tool is not installed (scripts/setup installs it)" >&2
        exit 1
    fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/qzcard-display.XXXXXX") || exit 1
xvfb_pid=""
wm_pid=""

stop() {
    local pid=$1
    [ -n "$pid" ] || return 0
    kill "$pid" 2>/dev/null || return 0
    for _ in $(seq 50); do
        kill -0 "$pid" 2>/dev/null || return 0
        sleep 0.1
    done
    kill -9 "$pid" 2>/dev/null
}

cleanup() {
    stop "$wm_pid"
    stop "$xvfb_pid"
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

mkdir -p "$work/tmp" "$work/config" "$work/home" "$work/runtime"
chmod 700 "$work/runtime"

# The server writes the display number to descriptor 3 once it accepts
# clients.
if [ $server = xorg ]; then
    mkdir -p "$work/xorg.conf.d"
    cat >"$work/xorg.conf" <<'CONF'
Section "ServerFlags"
    Option "AutoAddDevices" "false"
    Option "AutoEnableDevices" "false"
    Option "DontVTSwitch" "true"
EndSection
Section "Device"
    Identifier "dummy"
    Driver "dummy"
    VideoRam 64000
EndSection
Section "Monitor"
    Identifier "monitor"
    HorizSync 5.0-1000.0
    VertRefresh 5.0-200.0
    Modeline "1600x900" 118.25 1600 1696 1856 2112 900 903 908 934 -hsync +vsync
EndSection
Section "Screen"
    Identifier "screen"
    Device "dummy"
    Monitor "monitor"
    DefaultDepth 24
    SubSection "Display"
        Depth 24
        Modes "1600x900"
        Virtual 1600 900
    EndSubSection
EndSection
CONF
    Xorg -displayfd 3 -config "$work/xorg.conf" -configdir "$work/xorg.conf.d" -logfile "$work/xorg.log" \
        -nolisten tcp -noreset -novtswitch -sharevts \
        3>"$work/display" >"$work/xvfb.log" 2>&1 &
else
    Xvfb -displayfd 3 -screen 0 1600x900x24 -nolisten tcp -noreset \
        3>"$work/display" >"$work/xvfb.log" 2>&1 &
fi
xvfb_pid=$!
for _ in $(seq 600); do
    [ -s "$work/display" ] && break
    if ! kill -0 "$xvfb_pid" 2>/dev/null; then
        echo "run-on-xvfb: the X server ($server) ended at start:" >&2
        cat "$work/xvfb.log" >&2
        [ -f "$work/xorg.log" ] && grep -E '\(EE\)' "$work/xorg.log" >&2
        exit 1
    fi
    sleep 0.1
done
if [ ! -s "$work/display" ]; then
    echo "run-on-xvfb: the X server ($server) did not come up within 60 s" >&2
    exit 1
fi
display=":$(head -n1 "$work/display" | tr -d '[:space:]')"

# The window manager, with its own (empty) settings folder so that it runs
# on its defaults; ready once it has put its check window on the root.
DISPLAY=$display XDG_CONFIG_HOME=$work/config HOME=$work/home \
    openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm_pid=$!
ready=""
for _ in $(seq 600); do
    if DISPLAY=$display xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
        ready=yes
        break
    fi
    if ! kill -0 "$wm_pid" 2>/dev/null; then
        break
    fi
    sleep 0.1
done
if [ -z "$ready" ]; then
    echo "run-on-xvfb: the window manager did not come up within 60 s" >&2
    cat "$work/openbox.log" >&2
    exit 1
fi

env DISPLAY="$display" QT_QPA_PLATFORM=xcb TMPDIR="$work/tmp" XDG_CONFIG_HOME="$work/config" \
    QZCARD_HOME="$work/home/data" XDG_RUNTIME_DIR="$work/runtime" HOME="$work/home" \
    "$program" "$@"
rc=$?
if [ $rc -ne 0 ]; then
    echo "run-on-xvfb: the test ended with $rc" >&2
fi
exit $rc
