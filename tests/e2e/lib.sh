#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck disable=SC2034  # E2E_STATUS and E2E_WINDOW are read by the test scripts
# Shared helpers for the end-to-end tests: the real briska binary under an X server, driven and
# watched from outside. Source it from a test script; it cleans up after itself on exit.
#
#   e2e_start_display            start a private Xvfb (E2E_USE_DISPLAY=1: use $DISPLAY instead)
#   e2e_start_briska             start $BRISKA_BINARY from the repository root, output to files
#   e2e_wait_window TITLE [SECS] wait until a visible window has exactly this title (E2E_WINDOW)
#   e2e_wait_output TEXT [SECS]  wait until standard output has a line equal to TEXT
#   e2e_screenshot FILE          the whole screen as a PNG
#   e2e_pixel_stats FILE         "mean standard-deviation" of the picture's pixels, each 0..1
#   e2e_at_least VALUE MIN       VALUE is a number and at least MIN
#   e2e_stop_briska [SIGNAL] [SECS]  signal briska (TERM) and wait for it; sets E2E_STATUS
#   e2e_fail MESSAGE             print the message and both output files, exit 1
#   e2e_assert_eq / e2e_assert_contains

set -uo pipefail

E2E_NAME="$(basename "${0%.sh}")"
E2E_DIR="$(mktemp -d "${TMPDIR:-/tmp}/briska-e2e-${E2E_NAME}.XXXXXX")"
E2E_STDOUT="$E2E_DIR/stdout.txt"
E2E_STDERR="$E2E_DIR/stderr.txt"
# Each test plays with user folders of its own: a setting one test changes (the window F12 left
# it in, a volume) must not reach the next one, nor a progress record another test reads.
export XDG_CONFIG_HOME="$E2E_DIR/config" XDG_DATA_HOME="$E2E_DIR/data"
# No session bus: SDL's start-up otherwise waits on D-Bus's autolaunch under a bare Xvfb, for
# tens of seconds on some machines.
export DBUS_SESSION_BUS_ADDRESS="disabled:"
E2E_XVFB_PID=""
E2E_BRISKA_PID=""
E2E_STATUS=""
E2E_WINDOW=""

e2e_log() { echo "e2e[$E2E_NAME]: $*" >&2; }

e2e_cleanup() {
    if [ -n "$E2E_BRISKA_PID" ] && kill -0 "$E2E_BRISKA_PID" 2>/dev/null; then
        kill -KILL "$E2E_BRISKA_PID" 2>/dev/null
        wait "$E2E_BRISKA_PID" 2>/dev/null
    fi
    if [ -n "$E2E_XVFB_PID" ] && kill -0 "$E2E_XVFB_PID" 2>/dev/null; then
        kill -TERM "$E2E_XVFB_PID" 2>/dev/null
        wait "$E2E_XVFB_PID" 2>/dev/null
    fi
    if [ -z "${E2E_KEEP:-}" ]; then
        rm -rf "$E2E_DIR"
    else
        e2e_log "kept $E2E_DIR"
    fi
}
trap e2e_cleanup EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

e2e_fail() {
    e2e_log "FAIL: $*"
    if [ -s "$E2E_STDOUT" ]; then
        e2e_log "--- last lines of briska's standard output:"
        tail -n 40 "$E2E_STDOUT" >&2
    fi
    if [ -s "$E2E_STDERR" ]; then
        e2e_log "--- briska's standard error:"
        tail -n 60 "$E2E_STDERR" >&2
    fi
    exit 1
}

e2e_assert_eq() { # expected actual what
    [ "$1" = "$2" ] || e2e_fail "$3: expected '$1', got '$2'"
}

e2e_assert_contains() { # file text what
    grep -qxF -- "$2" "$1" || e2e_fail "$3: no line '$2' in $(basename "$1")"
}

e2e_require() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null 2>&1 || e2e_fail "needs $tool (scripts/install-deps.sh installs it)"
    done
}

# An X server for the test: a private Xvfb on a display number the server picks itself, so
# parallel tests never share a screen and a desktop's window manager never moves the window.
# E2E_USE_DISPLAY=1 runs on $DISPLAY instead, to watch a test by hand.
e2e_start_display() {
    e2e_require xdotool
    if [ -n "${E2E_USE_DISPLAY:-}" ] && [ -n "${DISPLAY:-}" ]; then
        return 0
    fi
    e2e_require Xvfb
    local fdfile="$E2E_DIR/displayfd"
    : >"$fdfile"
    Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$fdfile" >"$E2E_DIR/xvfb.log" 2>&1 &
    E2E_XVFB_PID=$!
    e2e_poll 30 e2e_xvfb_numbered || e2e_fail "Xvfb gave no display number"
    DISPLAY=":$(head -n 1 "$fdfile" | tr -d '[:space:]')"
    export DISPLAY
    e2e_poll 30 xdotool getdisplaygeometry >/dev/null 2>&1 || e2e_fail "Xvfb on $DISPLAY does not answer"
}

e2e_xvfb_numbered() {
    kill -0 "$E2E_XVFB_PID" 2>/dev/null || e2e_fail "Xvfb did not start: $(cat "$E2E_DIR/xvfb.log")"
    [ -s "$E2E_DIR/displayfd" ]
}

e2e_start_briska() {
    [ -n "${BRISKA_BINARY:-}" ] || e2e_fail "BRISKA_BINARY is not set"
    [ -x "$BRISKA_BINARY" ] || e2e_fail "no binary at $BRISKA_BINARY"
    "$BRISKA_BINARY" >"$E2E_STDOUT" 2>"$E2E_STDERR" &
    E2E_BRISKA_PID=$!
}

# Polls until the command succeeds or the time is up; returns the command's status.
e2e_poll() { # seconds command...
    local seconds=$1
    shift
    local deadline=$(($(date +%s) + seconds))
    while :; do
        if "$@"; then
            return 0
        fi
        [ "$(date +%s)" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}

e2e_find_window() { # title
    e2e_briska_alive_or_fail
    E2E_WINDOW=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1)
    [ -n "$E2E_WINDOW" ]
}

# Sets E2E_WINDOW to the id of the visible window with exactly this title.
e2e_wait_window() { # title [seconds]
    E2E_WINDOW=""
    e2e_poll "${2:-60}" e2e_find_window "$1" || e2e_fail "no visible window titled '$1' after ${2:-60}s"
}

e2e_briska_alive_or_fail() {
    kill -0 "$E2E_BRISKA_PID" 2>/dev/null || e2e_fail "briska ended early"
}

e2e_has_line() { # text
    kill -0 "$E2E_BRISKA_PID" 2>/dev/null || grep -qxF -- "$1" "$E2E_STDOUT" ||
        e2e_fail "briska ended before printing '$1'"
    grep -qxF -- "$1" "$E2E_STDOUT"
}

e2e_wait_output() { # text [seconds]
    e2e_poll "${2:-60}" e2e_has_line "$1" || e2e_fail "no line '$1' after ${2:-60}s"
}

e2e_screenshot() { # file
    e2e_require import
    import -window root "$1" 2>>"$E2E_DIR/import.log" || e2e_fail "screenshot failed: $(cat "$E2E_DIR/import.log")"
}

e2e_pixel_stats() { # file
    convert "$1" -colorspace Gray -format '%[fx:mean] %[fx:standard_deviation]' info:
}

# True when the first value is a number at least the second; anything else (an empty reading, a
# tool's error text) is false, so a failed measurement never passes.
e2e_at_least() { # value minimum
    awk -v a="$1" -v b="$2" 'BEGIN { exit !(a ~ /^[0-9]*\.?[0-9]+([eE][-+]?[0-9]+)?$/ && a + 0 >= b + 0) }'
}

# Sends the signal and waits for briska to end; E2E_STATUS is its exit status ("timeout" if it
# did not end in time, after which it is killed).
e2e_stop_briska() { # [signal] [seconds]
    local signal=${1:-TERM} seconds=${2:-30}
    kill "-$signal" "$E2E_BRISKA_PID" 2>/dev/null
    if ! e2e_poll "$seconds" e2e_briska_gone; then
        E2E_STATUS=timeout
        kill -KILL "$E2E_BRISKA_PID" 2>/dev/null
        wait "$E2E_BRISKA_PID" 2>/dev/null
        E2E_BRISKA_PID=""
        return 0
    fi
    wait "$E2E_BRISKA_PID"
    E2E_STATUS=$?
    E2E_BRISKA_PID=""
}

e2e_briska_gone() { ! kill -0 "$E2E_BRISKA_PID" 2>/dev/null; }

# Waits for briska to end by itself; sets E2E_STATUS like e2e_stop_briska.
e2e_wait_exit() { # [seconds]
    if ! e2e_poll "${1:-30}" e2e_briska_gone; then
        e2e_stop_briska KILL 5
        E2E_STATUS=timeout
        return 0
    fi
    wait "$E2E_BRISKA_PID"
    E2E_STATUS=$?
    E2E_BRISKA_PID=""
}
