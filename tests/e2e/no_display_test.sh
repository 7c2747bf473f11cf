#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Without a usable display the game cannot make its window: it says so on standard error (no
# message box can be shown either) and ends with status -1, that is 255.
source "$(dirname "$0")/lib.sh"

# A display number nobody serves; $E2E_DIR holds no X socket. A Wayland desktop's session, or a
# chosen video driver, would give SDL another way to make a window.
export DISPLAY=":65000"
export XAUTHORITY="$E2E_DIR/none"
unset WAYLAND_DISPLAY SDL_VIDEODRIVER
e2e_start_briska
e2e_wait_exit 60
e2e_assert_eq 255 "$E2E_STATUS" "exit status without a display"
e2e_assert_contains "$E2E_STDERR" "Window Creation Failed!" "standard error"
e2e_log "passed"
