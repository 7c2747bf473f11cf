#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The start-up screens as a player sees them: the splash art, then the team logo, then the main
# menu. A screenshot taken during each must show a picture, not a blank or single-colour frame,
# and the three must differ from each other. Pixel statistics, never exact images: the driver's
# filtering and the screen size may change the pixels, not the verdict.
source "$(dirname "$0")/lib.sh"

change_lines() { grep -cxF "CHANGE LEVEL" "$E2E_STDOUT"; }
# Root-mean-square difference of two screenshots, 0..1.
difference() { compare -metric RMSE "$1" "$2" null: 2>&1 | sed -E 's/.*\(([0-9.e+-]+)\).*/\1/'; }

# One screenshot of the screen that follows the given number of "CHANGE LEVEL" lines; true when
# it was taken wholly on that screen, shows a picture and differs from every earlier shot. The
# first frames of a screen may still be black or show the screen before, so the caller retries;
# the test fails once the screen is over without such a shot.
shot_of_screen() { # name changes last(yes/no) earlier-shots...
    local name=$1 changes=$2 last=$3
    shift 3
    e2e_briska_alive_or_fail
    local before after
    before=$(change_lines)
    [ "$before" -ge "$changes" ] || return 1
    [ "$before" -eq "$changes" ] || e2e_fail "the $name screen was over before a good screenshot ($reason)"
    e2e_screenshot "$E2E_DIR/$name.png"
    after=$(change_lines)
    if [ "$last" = no ] && [ "$after" -ne "$changes" ]; then
        e2e_fail "the $name screen was over before a good screenshot ($reason)"
    fi
    read -r mean deviation < <(e2e_pixel_stats "$E2E_DIR/$name.png")
    # Art has light and dark parts; a blank or cleared frame has none.
    if ! e2e_at_least "$deviation" 0.04 || ! e2e_at_least "$mean" 0.03; then
        reason="last shot: mean $mean, deviation $deviation"
        return 1
    fi
    local earlier d
    for earlier in "$@"; do
        d=$(difference "$E2E_DIR/$earlier.png" "$E2E_DIR/$name.png")
        if ! e2e_at_least "$d" 0.05; then
            reason="last shot looks like the $earlier screen (difference $d)"
            return 1
        fi
    done
    e2e_log "$name: mean $mean, deviation $deviation"
    return 0
}

e2e_require compare convert
e2e_start_display
e2e_start_briska
e2e_wait_window "BRISKA - Title" 60

# The splash lasts 181 frames (at least 3 s); the level manager prints "CHANGE LEVEL" as it hands
# over to the logo and again to the menu, so each shot waits for its screen, not for a clock.
reason="no shot yet"
e2e_poll 90 shot_of_screen splash 0 no || e2e_fail "no picture on the splash screen ($reason)"
reason="no shot yet"
e2e_poll 90 shot_of_screen logo 1 no splash || e2e_fail "no picture on the team logo screen ($reason)"
reason="no shot yet"
e2e_poll 90 shot_of_screen menu 2 yes splash logo || e2e_fail "no picture on the main menu ($reason)"
for pair in "splash logo" "logo menu" "splash menu"; do
    read -r a b <<<"$pair"
    e2e_log "$a vs $b: difference $(difference "$E2E_DIR/$a.png" "$E2E_DIR/$b.png")"
done

if [ -n "${BRISKA_E2E_SHOTS:-}" ]; then
    mkdir -p "$BRISKA_E2E_SHOTS" && cp "$E2E_DIR"/{splash,logo,menu}.png "$BRISKA_E2E_SHOTS"/
fi

e2e_stop_briska TERM 60
e2e_assert_eq 0 "$E2E_STATUS" "exit status after SIGTERM"
e2e_log "passed"
