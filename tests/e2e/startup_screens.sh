#!/usr/bin/env bash
# The start-up screens as a player sees them: the splash art, then the team logo, then the main
# menu. A screenshot taken during each must show a picture, not a blank or single-colour frame,
# and the three must differ from each other. Pixel statistics, never exact images: the driver's
# filtering and the screen size may change the pixels, not the verdict.
source "$(dirname "$0")/lib.sh"

change_lines() { grep -cxF "CHANGE LEVEL" "$E2E_STDOUT"; }
changes_at_least() { # count
    e2e_briska_alive_or_fail
    [ "$(change_lines)" -ge "$1" ]
}
# Root-mean-square difference of two screenshots, 0..1.
difference() { compare -metric RMSE "$1" "$2" null: 2>&1 | sed -E 's/.*\(([0-9.e+-]+)\).*/\1/'; }
at_least() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a >= b) }'; }

e2e_require compare convert
e2e_start_display
e2e_start_briska
e2e_wait_window "BRISKA - Title" 60

# The splash lasts 181 frames (about 3 s); the level manager prints "CHANGE LEVEL" as it hands
# over to the logo and again to the menu, so each shot waits for its screen, not for a clock.
sleep 1
changes_at_least 1 && e2e_fail "the splash was over before its screenshot; the machine is too slow"
e2e_screenshot "$E2E_DIR/splash.png"
e2e_poll 90 changes_at_least 1 || e2e_fail "no change from the splash to the team logo"
sleep 1
changes_at_least 2 && e2e_fail "the team logo was over before its screenshot"
e2e_screenshot "$E2E_DIR/logo.png"
e2e_poll 90 changes_at_least 2 || e2e_fail "no change from the team logo to the main menu"
sleep 1.5
e2e_screenshot "$E2E_DIR/menu.png"

for shot in splash logo menu; do
    read -r mean deviation < <(e2e_pixel_stats "$E2E_DIR/$shot.png")
    e2e_log "$shot: mean $mean, deviation $deviation"
    # Art has light and dark parts; a blank or cleared frame has none.
    at_least "$deviation" 0.04 || e2e_fail "the $shot screen is a flat frame (deviation $deviation)"
    at_least "$mean" 0.03 || e2e_fail "the $shot screen is black (mean $mean)"
done
for pair in "splash logo" "logo menu" "splash menu"; do
    read -r a b <<<"$pair"
    d=$(difference "$E2E_DIR/$a.png" "$E2E_DIR/$b.png")
    e2e_log "$a vs $b: difference $d"
    at_least "$d" 0.05 || e2e_fail "the $a and $b screens look alike (difference $d)"
done

if [ -n "${BRISKA_E2E_SHOTS:-}" ]; then
    mkdir -p "$BRISKA_E2E_SHOTS" && cp "$E2E_DIR"/{splash,logo,menu}.png "$BRISKA_E2E_SHOTS"/
fi

e2e_stop_briska TERM 60
e2e_assert_eq 0 "$E2E_STATUS" "exit status after SIGTERM"
e2e_log "passed"
