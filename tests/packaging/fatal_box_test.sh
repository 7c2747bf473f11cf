#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A start-up failure's box ("I AM ERROR") waits for the player, but a SIGTERM still ends the game
# at once, and takes the box with it. The driver is told to offer no more than OpenGL 3.0, so
# the window's 3.3 core context cannot be made.
source "$(dirname "$0")/../e2e/lib.sh"
e2e_require pgrep

e2e_start_display
MESA_GL_VERSION_OVERRIDE=3.0 "$BRISKA_BINARY" >"$E2E_STDOUT" 2>"$E2E_STDERR" &
E2E_BRISKA_PID=$!

# The box is drawn by a process of its own, below the game's.
box_shown() { e2e_briska_alive_or_fail; pgrep -P "$E2E_BRISKA_PID" >/dev/null; }
e2e_poll 60 box_shown || e2e_fail "no box process (the X server's fonts, xfonts-base, draw it)"
box=$(pgrep -P "$E2E_BRISKA_PID" | head -n 1)
grep -q "cannot create the window and its OpenGL 3.3 core context" "$E2E_STDERR" ||
    e2e_fail "the window did not report its failure"
sleep 1
e2e_briska_alive_or_fail

e2e_stop_briska TERM 10
e2e_assert_eq 143 "$E2E_STATUS" "exit status after SIGTERM while the box waits"
# Gone or dead and waiting to be reaped, as an orphan may be where nothing reaps.
gone() { ! ps -eo pgid=,stat= | awk -v g="$box" '$1 == g && $2 !~ /^Z/ { found = 1 } END { exit !found }'; }
e2e_poll 10 gone || e2e_fail "the box outlived the game"
e2e_log "passed"
