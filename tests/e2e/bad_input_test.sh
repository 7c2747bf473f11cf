#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Numbers out of range and files that are not files, through the real binary's run files,
# scripts and level checker: one table of inputs and the line each gives (naming the file, the
# line and the value), with the exit status. None of them opens a window, blocks or grows.
source "$(dirname "$0")/lib.sh"

mkfifo "$E2E_DIR/pipe"
run_case() { # status line arguments... ({f} in the line and the arguments is the input file)
    local status="$1" line="$2"
    shift 2
    local args=()
    for a in "$@"; do args+=("${a//\{f\}/$E2E_DIR/input}"); done
    line="${line//\{f\}/$E2E_DIR/input}"
    # A read that blocks or never ends would hang here: ten seconds is far beyond any case.
    timeout 10 "$BRISKA_BINARY" "${args[@]}" >"$E2E_STDOUT" 2>"$E2E_STDERR"
    E2E_STATUS=$?
    e2e_assert_eq "$status" "$E2E_STATUS" "status of briska ${args[*]}"
    # grep reads both files itself: piped from cat, an early match ends grep while cat still writes,
    # and under pipefail the SIGPIPE fails the case.
    grep -qxF -- "$line" "$E2E_STDOUT" "$E2E_STDERR" || e2e_fail "no line '$line' for: ${args[*]}"
}
input() { printf '%b' "$1" >"$E2E_DIR/input"; }

RUN="BRISKA run 1\\n"
REPLAY=(--replay "{f}")
SCRIPT=(--record "$E2E_DIR/out.run" --script "{f}")
LEVEL_START='<Object Name="CAMERA"><Component Name="TransformID"/><Component Name="CameraID"/></Object>\n'

# input | status | line | arguments
while IFS='|' read -r text status line kind; do
    [ -z "$text" ] && continue
    input "$text"
    case "$kind" in
    replay) run_case "$status" "$line" "${REPLAY[@]}" ;;
    script) run_case "$status" "$line" "${SCRIPT[@]}" ;;
    check) run_case "$status" "$line" --check "{f}" ;;
    esac
done <<TABLE
${RUN}5 buttondown 0 1 10 10\\nend 9\\n|1|Replay: "{f}": line 2: buttondown value 0 is out of range for a mouse button (1 to 32)|replay
${RUN}5 buttondown 33 1 10 10\\nend 9\\n|1|Replay: "{f}": line 2: buttondown value 33 is out of range for a mouse button (1 to 32)|replay
${RUN}5 buttonup 200 1 10 10\\nend 9\\n|1|Replay: "{f}": line 2: buttonup value 200 is out of range for a mouse button (1 to 32)|replay
${RUN}5 buttondown 2147483647 1 10 10\\nend 9\\n|1|Replay: "{f}": line 2: buttondown value 2147483647 is out of range for a mouse button (1 to 32)|replay
${RUN}5 keydown 700 32 0 0\\nend 9\\n|1|Replay: "{f}": line 2: keydown value 700 is out of range for a scancode (0 to 511)|replay
${RUN}5 wheel 0 1 2\\nend 9\\n|1|Replay: "{f}": line 2: wheel value 2 is out of range for a flag (0 to 1)|replay
${RUN}end 2147483647\\n|1|Replay: "{f}": line 2: end frame 2147483647 is out of range (0 to 10000000)|replay
${RUN}10000001 focuslost\\nend 10000001\\n|1|Replay: "{f}": line 2: frame 10000001 is out of range (0 to 10000000)|replay
${RUN}5 \\033[2J 1\\nend 9\\n|1|Replay: "{f}": line 2: unknown event "\\x1b[2J"|replay
at frame 1e30 tap Space\\n|1|Record: "{f}": line 1: frame 1e30 is out of range (0 to 10000000)|script
press Right\\nafter 1e30 release Right\\n|1|Record: "{f}": line 2: after 1e30 is out of range (0 to 10000000)|script
after -1 tap Space\\n|1|Record: "{f}": line 1: after -1 is out of range (0 to 10000000)|script
end 1e30\\n|1|Record: "{f}": line 1: end takes a frame number from 1 to 10000000, not 1e30|script
tap "Left Shif"\\n|1|Record: "{f}": line 1: unknown key "Left Shif"|script
tap "Left Shift\\n|1|Record: "{f}": line 1: a quoted key name needs its closing quote|script
press \\007Right\\n|1|Record: "{f}": line 1: unknown key "\\x07Right"|script
${LEVEL_START}<Object Name="Cat"><Component Name="TransformID"/><Component Name="RotatingMothsID" TotalBeat="300000000"><Beat Name="Beat" Beat="1"/></Component></Object>\\n|1|{f}: Cat: line 2: "RotatingMothsID" TotalBeat 300000000 is out of range (0 to 1000); it keeps 0|check
TABLE

# Files that are not files: each gives the loader's "Cannot read" reason and never blocks.
NOT_A_FILE="not a regular file (a pipe, a socket or a device)"
run_case 1 "$E2E_DIR/pipe: (file): cannot read the file: $NOT_A_FILE" --check "$E2E_DIR/pipe"
run_case 1 "Cannot read \"$E2E_DIR/pipe\": $NOT_A_FILE" --check "$E2E_DIR/pipe"
run_case 1 "Replay: \"$E2E_DIR/pipe\": cannot open: $NOT_A_FILE" --replay "$E2E_DIR/pipe"
run_case 1 "Record: \"$E2E_DIR/pipe\": cannot open: $NOT_A_FILE" --record "$E2E_DIR/x.run" --script "$E2E_DIR/pipe"
run_case 1 "Replay: \"/dev/zero\": cannot open: $NOT_A_FILE" --replay /dev/zero
run_case 1 "$E2E_DIR: (file): cannot read the file: a folder (Is a directory)" --check "$E2E_DIR"
run_case 1 "$E2E_DIR/none.xml: (file): cannot read the file: missing (No such file or directory)" \
    --check "$E2E_DIR/none.xml"
run_case 1 'briska: cannot open level file "": missing (No such file or directory)' ""
# A run file that cannot be written is found before the recording, not after it.
run_case 1 "Record: \"$E2E_DIR/none/x.run\": cannot write: No such file or directory" --record "$E2E_DIR/none/x.run"
input "press Right\n"
run_case 1 "Record: \"$E2E_DIR/none/x.run\": cannot write: No such file or directory" \
    --record "$E2E_DIR/none/x.run" --script "$E2E_DIR/input"
exit 0
