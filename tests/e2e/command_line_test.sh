#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real binary's command line: the usage, refused arguments, the level checker over the
# shipped files and a broken one, and a replay that ends before its level asks for an exit.
source "$(dirname "$0")/lib.sh"

assert_has_text() { # file text what: a line that contains the text
    grep -qF -- "$2" "$1" || e2e_fail "$3: no '$2' in $(basename "$1")"
}

run_briska() { # arguments...
    "$BRISKA_BINARY" "$@" >"$E2E_STDOUT" 2>"$E2E_STDERR"
    E2E_STATUS=$?
}

run_briska --help
e2e_assert_eq 0 "$E2E_STATUS" "--help status"
e2e_assert_contains "$E2E_STDOUT" "Usage: briska [LEVEL_FILE]" "--help output"

run_briska --record
e2e_assert_eq 2 "$E2E_STATUS" "--record without a run file"
e2e_assert_contains "$E2E_STDERR" "briska: --record needs a run file" "standard error"

run_briska "$E2E_DIR/no such level.xml"
e2e_assert_eq 1 "$E2E_STATUS" "a level file that is not there"
assert_has_text "$E2E_STDERR" "briska: cannot open level file \"$E2E_DIR/no such level.xml\"" "standard error"

shopt -s nullglob
run_briska --check Resources/Levels/*.xml Resources/Archetype/*.xml
e2e_assert_eq 0 "$E2E_STATUS" "--check over the shipped files"
assert_has_text "$E2E_STDOUT" ": no findings" "--check output"

run_briska --check tests/data/levels/checker_broken.xml
e2e_assert_eq 1 "$E2E_STATUS" "--check of a broken level"
e2e_assert_contains "$E2E_STDOUT" \
    'tests/data/levels/checker_broken.xml: Lantern: "AABBColliderID" has no key "widht": it is ignored' "findings"
assert_has_text "$E2E_STDOUT" \
    'tests/data/levels/checker_broken.xml: Lantern: "Lantern" without "AlternatingLightsID"' "findings"

run_briska --replay "$E2E_DIR/missing.run"
e2e_assert_eq 1 "$E2E_STATUS" "a run file that is not there"
assert_has_text "$E2E_STDERR" "Replay: \"$E2E_DIR/missing.run\": cannot open" "standard error"

e2e_start_display
timeout 120 "$BRISKA_BINARY" --replay tests/data/runs/no_exit.run >"$E2E_STDOUT" 2>"$E2E_STDERR"
E2E_STATUS=$?
e2e_assert_eq 1 "$E2E_STATUS" "a replay whose level never asks for its exit"
e2e_assert_contains "$E2E_STDERR" "Replay: the recording ended at frame 120 before the level asked for its exit" \
    "standard error"
# A scripted recording: the script's keys land in the run on their frames, and the level, which has
# no exit, is reported as not finished.
timeout 120 "$BRISKA_BINARY" --record "$E2E_DIR/walk.run" --script tests/data/runs/walk_right.script \
    tests/data/levels/three_objects.xml >"$E2E_STDOUT" 2>"$E2E_STDERR"
E2E_STATUS=$?
e2e_assert_eq 1 "$E2E_STATUS" "a scripted recording that never reaches an exit"
e2e_assert_contains "$E2E_STDERR" "Record: the level did not ask for its exit by frame 119" "standard error"
e2e_assert_contains "$E2E_DIR/walk.run" "level tests/data/levels/three_objects.xml" "run file"
grep -qE '^10 keydown 79 [0-9]+ 0 0 # Right$' "$E2E_DIR/walk.run" || e2e_fail "no Right press on frame 10"
grep -qE '^70 keyup 79 [0-9]+ 0 # Right$' "$E2E_DIR/walk.run" || e2e_fail "no Right release on frame 70"
grep -qE '^84 keyup 44 [0-9]+ 0 # Space$' "$E2E_DIR/walk.run" || e2e_fail "no Space release on frame 84"
e2e_assert_contains "$E2E_DIR/walk.run" "end 119" "run file"
timeout 120 "$BRISKA_BINARY" --replay "$E2E_DIR/walk.run" >"$E2E_STDOUT" 2>"$E2E_STDERR"
E2E_STATUS=$?
e2e_assert_eq 1 "$E2E_STATUS" "replaying the scripted run"
e2e_assert_contains "$E2E_STDERR" "Replay: the recording ended at frame 119 before the level asked for its exit" \
    "standard error"
e2e_log "passed"
