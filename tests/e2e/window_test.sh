#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real game opens its full-screen window titled "BRISKA - Title", F12 pressed on the real
# keyboard switches it to a 1280 x 720 window at the top-left and back, and SIGTERM ends it with
# status 0.
source "$(dirname "$0")/lib.sh"

e2e_start_display
e2e_start_briska
e2e_wait_window "BRISKA - Title" 90

# "x,y wxh" of the game's window as the X server has it.
window_rect() {
    # shellcheck disable=SC2034  # set by the eval
    local WINDOW X Y WIDTH HEIGHT SCREEN
    eval "$(xdotool getwindowgeometry --shell "$E2E_WINDOW")"
    echo "$X,$Y ${WIDTH}x$HEIGHT"
}
rect_is() { [ "$(window_rect)" = "$1" ]; }

xdotool search --class '^BRISKA$' | grep -qxF "$E2E_WINDOW" || e2e_fail "the window's class is not BRISKA"

read -r screen_width screen_height < <(xdotool getdisplaygeometry)
full="0,0 ${screen_width}x$screen_height"
e2e_assert_eq "$full" "$(window_rect)" "full-screen window"

# Without a window manager the key goes to the window under the pointer.
xdotool mousemove 200 200
xdotool key F12
e2e_poll 10 rect_is "0,0 1280x720" || e2e_fail "after F12 the window is $(window_rect)"
xdotool key F12
e2e_poll 10 rect_is "$full" || e2e_fail "after F12 again the window is $(window_rect)"

# Back in full-screen, the game's picture (the splash art) fills the screen: not one flat colour.
has_picture() {
    e2e_screenshot "$E2E_DIR/screen.png"
    read -r mean deviation < <(e2e_pixel_stats "$E2E_DIR/screen.png")
    e2e_at_least "$deviation" 0.04
}
e2e_poll 10 has_picture || e2e_fail "the full-screen window shows no picture (mean $mean, deviation $deviation)"
e2e_log "screen mean $mean, standard deviation $deviation"

e2e_stop_briska TERM 60
e2e_assert_eq 0 "$E2E_STATUS" "exit status after SIGTERM"
e2e_log "passed"
