#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The start-up sequence of the real game: the splash screen's entities, "CHANGE LEVEL" to the team
# logo and again to the main menu about three seconds apart, the main menu loaded; on SIGTERM the
# entity manager and then the level manager say goodbye as the last lines, and the status is 0.
source "$(dirname "$0")/lib.sh"

# The names of a level file's entities, nested ones included, in file order.
level_names() {
    grep -o '<Object[^>]*' "$1" | sed -n 's/.*[[:space:]]Name="\([^"]*\)".*/\1/p'
}

# The "Name: " lines briska printed from one line number to another ('$' for the end).
printed_names() { # first last
    sed -n "$1,$2p" "$E2E_STDOUT" | sed -n 's/^Name: //p'
}

change_lines() { grep -nxF "CHANGE LEVEL" "$E2E_STDOUT" | cut -d: -f1; }

# Each check notes when it began; missed_at is when the check before it began, a moment the
# change looked for had not happened yet.
checked_at=""
changes_at_least() { # count
    e2e_briska_alive_or_fail
    missed_at=$checked_at
    checked_at=$(date +%s.%N)
    [ "$(change_lines | wc -l)" -ge "$1" ]
}

menu_printed() { # count of main menu entities
    e2e_briska_alive_or_fail
    local from
    from=$(change_lines | sed -n 2p)
    [ "$(printed_names "$from" '$' | wc -l)" -ge "$1" ]
}

e2e_start_display
started=$(date +%s.%N)
e2e_start_briska

e2e_poll 90 changes_at_least 1 || e2e_fail "no first CHANGE LEVEL"
first=$(date +%s.%N)
# The first change came after this moment.
before_first=${missed_at:-$started}
checked_at=""
e2e_poll 90 changes_at_least 2 || e2e_fail "no second CHANGE LEVEL"
second=$(date +%s.%N)
menu=$(level_names Resources/Levels/MainMenu.xml)
[ -n "$menu" ] || e2e_fail "Resources/Levels/MainMenu.xml names no entity"
# The main menu is loaded in the frame after the second change.
e2e_poll 30 menu_printed "$(printf '%s\n' "$menu" | wc -l)" || e2e_fail "the main menu's entities were not printed"

# The limiter makes the team logo's 181 frames last at least 3.015 s. From just before the first
# change was seen to just after the second is at least the true gap, however late a busy machine
# runs the checks, so it can be held to 3 s. A busy machine stretches the frames (a sanitizer
# build sharing two cores with another game runs at about 15 frames a second), so the upper
# bound only catches a screen that never ends in time.
gap=$(awk -v a="$first" -v b="$second" 'BEGIN { printf "%.2f", b - a }')
widest=$(awk -v a="$before_first" -v b="$second" 'BEGIN { printf "%.3f", b - a }')
e2e_log "CHANGE LEVEL lines ${gap}s apart (at most ${widest}s)"
awk -v g="$widest" 'BEGIN { exit !(g >= 3.0) }' || e2e_fail "the team logo lasted under ${widest}s, not 181 frames"
awk -v g="$gap" 'BEGIN { exit !(g <= 60) }' || e2e_fail "the team logo lasted ${gap}s"

e2e_stop_briska TERM 60
e2e_assert_eq 0 "$E2E_STATUS" "exit status after SIGTERM"

mapfile -t changes < <(change_lines)
e2e_assert_eq 2 "${#changes[@]}" "CHANGE LEVEL lines"
# The splash screen's entities, then the editor's archetypes, which it reads as it starts.
expected=$(level_names Resources/Levels/SplashScreen.xml)
if [ -f Resources/Archetype/Archetype.xml ]; then
    expected=$(printf '%s\n%s' "$expected" "$(level_names Resources/Archetype/Archetype.xml)")
fi
e2e_assert_eq "$expected" "$(printed_names 1 "${changes[0]}")" "splash screen entities and archetypes"
e2e_assert_eq "$(level_names Resources/Levels/TeamLogo.xml)" "$(printed_names "${changes[0]}" "${changes[1]}")" \
    "team logo entities"
e2e_assert_eq "$menu" "$(printed_names "${changes[1]}" '$')" "main menu entities"
e2e_assert_eq "ENDING ENTITYMANAGER" "$(tail -n 2 "$E2E_STDOUT" | head -n 1)" "second-to-last line"
e2e_assert_eq "ENDING LEVEL MANAGER" "$(tail -n 1 "$E2E_STDOUT")" "last line"
e2e_log "passed"
