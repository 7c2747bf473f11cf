#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Options screen on the real binary, worked by the keyboard only: Down three times and Enter
# open it from the main menu, Down and Enter twice turn the music down to 80 %, which the game
# writes to settings.xml in the player's config folder (one of this test's own) at once. F11 and
# Alt+Enter switch the window like F12 and the display setting follows. A second start keeps
# the settings: it reads them back without a word and opens in the window it was left in.
source "$(dirname "$0")/lib.sh"

# The player's config folder is this test's own (lib.sh).
SETTINGS="$XDG_CONFIG_HOME/briska/settings.xml"

change_lines() { grep -cxF "CHANGE LEVEL" "$E2E_STDOUT"; }
on_main_menu() {
    e2e_briska_alive_or_fail
    [ "$(change_lines)" -ge 2 ]
}
window_rect() {
    # shellcheck disable=SC2034  # set by the eval
    local WINDOW X Y WIDTH HEIGHT SCREEN
    eval "$(xdotool getwindowgeometry --shell "$E2E_WINDOW")"
    echo "$X,$Y ${WIDTH}x$HEIGHT"
}
rect_is() { [ "$(window_rect)" = "$1" ]; }
setting_is() { grep -qF "<Setting Name=\"$1\" Value=\"$2\"/>" "$SETTINGS" 2>/dev/null; }

e2e_start_display
e2e_require xdotool
e2e_start_briska
e2e_wait_window "BRISKA - Title" 60
e2e_poll 120 on_main_menu || e2e_fail "the main menu did not come after the start-up screens"
read -r screen_width screen_height < <(xdotool getdisplaygeometry)
full="0,0 ${screen_width}x$screen_height"
# Without a window manager the keys go to the window under the pointer.
xdotool mousemove 200 200
sleep 1
[ -e "$SETTINGS" ] && e2e_fail "settings.xml was written before any change"

# Start, Levels, Options: Enter opens it.
xdotool key --delay 200 Down Down Down Return
sleep 1
e2e_screenshot "$E2E_DIR/options.png"
# The first button of the screen is the music's "less": twice, 100 % to 80 %.
xdotool key --delay 200 Down Return Return
e2e_poll 20 setting_is MusicVolume 80 || e2e_fail "no MusicVolume 80 in settings.xml: $(cat "$SETTINGS" 2>&1)"
setting_is EffectsVolume 100 || e2e_fail "the effects volume changed too: $(cat "$SETTINGS")"

xdotool key F11
e2e_poll 10 rect_is "0,0 1280x720" || e2e_fail "after F11 the window is $(window_rect)"
e2e_poll 10 setting_is FullScreen 0 || e2e_fail "F11 left the display setting: $(cat "$SETTINGS")"
xdotool key alt+Return
e2e_poll 10 rect_is "$full" || e2e_fail "after Alt+Enter the window is $(window_rect)"
e2e_poll 10 setting_is FullScreen 1 || e2e_fail "Alt+Enter left the display setting: $(cat "$SETTINGS")"
xdotool key F11
e2e_poll 10 setting_is FullScreen 0 || e2e_fail "the second F11 left the display setting"
e2e_stop_briska TERM 60
e2e_assert_eq 0 "$E2E_STATUS" "exit status after SIGTERM"
grep -q '^Settings:' "$E2E_STDERR" && e2e_fail "settings complained: $(grep '^Settings:' "$E2E_STDERR")"

# Started again: the settings are read back quietly and the game opens in the window.
cp "$SETTINGS" "$E2E_DIR/settings-before.xml"
: >"$E2E_STDOUT"
e2e_start_briska
e2e_wait_window "BRISKA - Title" 60
e2e_poll 20 rect_is "0,0 1280x720" || e2e_fail "the second start is not in the window: $(window_rect)"
e2e_poll 120 on_main_menu || e2e_fail "the main menu did not come the second time"
e2e_stop_briska TERM 60
grep -q '^Settings:' "$E2E_STDERR" && e2e_fail "settings complained: $(grep '^Settings:' "$E2E_STDERR")"
cmp -s "$SETTINGS" "$E2E_DIR/settings-before.xml" || e2e_fail "a start without changes rewrote settings.xml"
setting_is MusicVolume 80 || e2e_fail "the music volume was not kept"
e2e_log "passed"
