#!/usr/bin/env bash
# The real game opens its full-screen window titled "BRISKA - Title" and ends with status 0 on SIGTERM.
source "$(dirname "$0")/lib.sh"

e2e_start_display
e2e_start_briska
e2e_wait_window "BRISKA - Title" 90

geometry=$(xdotool getwindowgeometry --shell "$E2E_WINDOW")
eval "$geometry"
read -r screen_width screen_height < <(xdotool getdisplaygeometry)
e2e_assert_eq "$screen_width x $screen_height" "$WIDTH x $HEIGHT" "window size"
e2e_assert_eq "0,0" "$X,$Y" "window position"

# The renderer fills the window; until it draws, the screen must at least be readable.
e2e_screenshot "$E2E_DIR/screen.png"
read -r mean deviation < <(e2e_pixel_stats "$E2E_DIR/screen.png")
e2e_log "screen mean $mean, standard deviation $deviation"
[ -n "$mean" ] || e2e_fail "no pixel statistics for the screenshot"

e2e_stop_briska TERM 60
e2e_assert_eq 0 "$E2E_STATUS" "exit status after SIGTERM"
e2e_log "passed"
