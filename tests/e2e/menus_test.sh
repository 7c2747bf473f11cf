#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The menus on the real binary, clicked with xdotool: after the start-up screens, Start loads the
# first level; in a second run, Exit then Yes ends the game with status 0. The window fills the
# 1920 x 1080 screen, where the buttons' pictures have their centres at these pixels once the
# board has slid in (the camera's perspective shows about 1.05 world units a pixel there).
source "$(dirname "$0")/lib.sh"

START_X=1494 START_Y=471 # the board's Start button, world (560, 72) at depth 1.1
EXIT_X=1494 EXIT_Y=728   # its Exit button, world (560, -196.8)
YES_X=825 YES_Y=598      # Yes of the quit confirmation, world (-140, -60) at depth 4.2

change_lines() { grep -cxF "CHANGE LEVEL" "$E2E_STDOUT"; }
on_main_menu() {
    e2e_briska_alive_or_fail
    [ "$(change_lines)" -ge 2 ]
}

# Clicks until the condition holds: the board is still sliding in for a moment after the menu
# appears, and a click that lands on no button does nothing.
click_until() { # x y seconds condition...
    local x=$1 y=$2 seconds=$3
    shift 3
    local deadline=$(($(date +%s) + seconds))
    while ! "$@"; do
        [ "$(date +%s)" -lt "$deadline" ] || return 1
        xdotool mousemove "$x" "$y" click 1
        sleep 0.5
    done
}

first_level_loaded() { grep -qxF "Name: ResumeButton" "$E2E_STDOUT"; }

e2e_start_display
e2e_require xdotool
e2e_start_briska
e2e_wait_window "BRISKA - Title" 60
e2e_poll 120 on_main_menu || e2e_fail "the main menu did not come after the start-up screens"
click_until "$START_X" "$START_Y" 60 first_level_loaded || e2e_fail "a click on Start loaded no level"
e2e_assert_contains "$E2E_STDOUT" "Name: InGameMenus" "the first level's menus"
e2e_stop_briska TERM 60
e2e_assert_eq 0 "$E2E_STATUS" "exit status after SIGTERM"

: >"$E2E_STDOUT"
e2e_start_briska
e2e_wait_window "BRISKA - Title" 60
e2e_poll 120 on_main_menu || e2e_fail "the main menu did not come after the start-up screens"
exit_then_yes() {
    e2e_briska_gone && return 0
    xdotool mousemove "$EXIT_X" "$EXIT_Y" click 1
    sleep 0.5
    xdotool mousemove "$YES_X" "$YES_Y" click 1
    sleep 0.5
    e2e_briska_gone
}
e2e_poll 90 exit_then_yes || e2e_fail "Exit then Yes did not end the game"
wait "$E2E_BRISKA_PID"
E2E_STATUS=$?
E2E_BRISKA_PID=""
e2e_assert_eq 0 "$E2E_STATUS" "exit status after Exit then Yes"
e2e_log "passed"
