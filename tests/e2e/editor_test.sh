#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The in-game editor in the real game, run in a scratch copy of the data: Ctrl+P over the main
# menu draws the editor's menu bar and windows, Ctrl+S writes Resources/Levels/<date>.xml that
# holds the menu's entities, a click and a drag with key 1 held move an entity of the template
# level by the drag in the next save, and SIGTERM with the editor on ends the game with status 0.
source "$(dirname "$0")/lib.sh"

e2e_require convert
scratch="$E2E_DIR/work"
mkdir -p "$scratch"
cp -r Resources "$scratch/Resources"
cd "$scratch" || e2e_fail "no scratch folder"

change_count() { grep -cxF "CHANGE LEVEL" "$E2E_STDOUT"; }
at_main_menu() {
    e2e_briska_alive_or_fail
    [ "$(change_count)" -ge 2 ] && grep -qxF "Name: UI_mainMenuBg" "$E2E_STDOUT"
}

# "r,g,b" of one pixel of a screenshot.
pixel() { # file x y
    convert "$1" -format "%[fx:int(255*p{$2,$3}.r+0.5)],%[fx:int(255*p{$2,$3}.g+0.5)],%[fx:int(255*p{$2,$3}.b+0.5)]" info:
}
near() { # "r,g,b" "r,g,b": each channel within 3
    awk -v a="$1" -v b="$2" 'BEGIN { split(a, x, ","); split(b, y, ",");
        for (i = 1; i <= 3; i++) { d = x[i] - y[i]; if (d < -3 || d > 3 || x[i] == "") exit 1 } }'
}

e2e_start_display
e2e_start_briska
e2e_wait_window "BRISKA - Title" 90
e2e_poll 90 at_main_menu || e2e_fail "the main menu did not load"
read -r width height < <(xdotool getdisplaygeometry)
# Where the archetype list's opaque blue title bar is (from x 310, W / 6 wide, from y 19).
title_x=$((310 + width / 6 - 30))
title_y=27

xdotool mousemove 200 300
e2e_screenshot "$E2E_DIR/before.png"
before=$(pixel "$E2E_DIR/before.png" "$title_x" "$title_y")

editor_shown() {
    e2e_screenshot "$E2E_DIR/editor.png"
    near "$(pixel "$E2E_DIR/editor.png" "$title_x" "$title_y")" "25,76,140"
}
xdotool key ctrl+p
e2e_poll 20 editor_shown || e2e_fail "no editor after Ctrl+P: pixel $(pixel "$E2E_DIR/editor.png" "$title_x" "$title_y"), before $before"
near "$before" "25,76,140" && e2e_fail "the menu's own picture already had the editor's blue there"
# The menu bar's translucent grey over the top row, all along its empty part.
for x in $((width / 2)) $((width - 20)); do
    [ "$(pixel "$E2E_DIR/editor.png" "$x" 8)" != "$(pixel "$E2E_DIR/before.png" "$x" 8)" ] ||
        e2e_fail "nothing drawn over the top row at x $x"
done

saved_levels() { find Resources/Levels -name '* 20[0-9][0-9].xml' | sort; }
[ -z "$(saved_levels)" ] || e2e_fail "a saved level exists before Ctrl+S"
xdotool key ctrl+s
e2e_poll 20 grep -q '^You chose the file "Resources/Levels/.* [0-9]*\.xml"$' "$E2E_STDOUT" ||
    e2e_fail "no 'You chose the file' line after Ctrl+S"
e2e_poll 10 test -n "$(saved_levels)" || e2e_fail "Ctrl+S wrote no level"
saved=$(saved_levels | head -n 1)
line=$(grep '^You chose the file ' "$E2E_STDOUT" | head -n 1)
e2e_assert_eq "You chose the file \"$saved\"" "$line" "the quick save's line"
grep -qF '<Object Name="UI_mainMenuBg"' "$saved" || e2e_fail "the saved level lacks the menu's background"
grep -qF '<Object Name="CAMERA"' "$saved" || e2e_fail "the saved level lacks the camera"
case "$saved" in *:*) e2e_fail "the quick save's name holds a colon: $saved" ;; esac

# Editing with the mouse: the template level, a click on its ground and a drag with key 1 held
# moves the ground by the drag; the next quick save holds the moved ground and nothing else moved.
xdotool key ctrl+n
e2e_wait_output "Name: Background" 20
sleep 1
# Whole pixels near world (300, -100) with the camera at the origin: the plane z = 0 shows
# 2 * 351 * tan(45) (radians) world units over the window's height.
per_pixel=$(awk -v h="$height" 'BEGIN { printf "%.9f", 2 * 351 * 1.6197751760482788 / h }')
ground_x=$(awk -v w="$width" -v p="$per_pixel" 'BEGIN { printf "%d", int(w / 2) + 300 / p }')
ground_y=$(awk -v h="$height" -v p="$per_pixel" 'BEGIN { printf "%d", int(h / 2) + 100 / p }')
xdotool mousemove "$ground_x" "$ground_y"
sleep 0.3
xdotool keydown 1
sleep 0.2
xdotool mousedown 1
sleep 0.4
xdotool mousemove $((ground_x + 20)) "$ground_y"
sleep 0.2
xdotool mousemove $((ground_x + 40)) "$ground_y"
sleep 0.4
xdotool mouseup 1
sleep 0.2
xdotool keyup 1
sleep 0.3
xdotool key ctrl+s
two_saves() { [ "$(grep -c '^You chose the file ' "$E2E_STDOUT")" -ge 2 ]; }
e2e_poll 20 two_saves || e2e_fail "no second quick save"
edited=$(grep '^You chose the file ' "$E2E_STDOUT" | sed -n 2p | sed 's/^You chose the file "\(.*\)"$/\1/')
# The line comes before the file is written (and flushed to disk): give the write its moment.
e2e_poll 10 test -f "$edited" || e2e_fail "the second quick save \"$edited\" is missing"
# "name x y" of every entity's transform, in file order.
positions() {
    awk '/<Object Name=/ { match($0, /Name="[^"]*"/); name = substr($0, RSTART + 6, RLENGTH - 7) }
         /Name="TransformID"/ { match($0, /PosX="[^"]*"/); x = substr($0, RSTART + 6, RLENGTH - 7);
                                match($0, /PosY="[^"]*"/); y = substr($0, RSTART + 6, RLENGTH - 7);
                                print name, x, y }' "$1"
}
# The ground moved by the world distance of the 40 pixels, within the six digits the file keeps;
# everything else is where it was.
e2e_assert_eq "$(positions Resources/Levels/New.xml | grep -v '^Ground ')" "$(positions "$edited" | grep -v '^Ground ')" \
    "the saved template after the drag, but the ground"
ground=$(positions "$edited" | grep '^Ground ')
awk -v line="$ground" -v p="$per_pixel" 'BEGIN {
        split(line, f, " "); d = f[2] - 40 * p; if (d < 0) d = -d
        exit !(f[3] == -100 && d < 0.001) }' ||
    e2e_fail "the ground after a 40 pixel drag is at \"$ground\", not $(awk -v p="$per_pixel" 'BEGIN { print 40 * p }') -100"

e2e_stop_briska TERM 60
e2e_assert_eq 0 "$E2E_STATUS" "exit status after SIGTERM with the editor on"
e2e_log "passed"
