// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A start-up failure the game cannot go on from: a message box with the warning icon and the
// caption "I AM ERROR", or the text on standard error when no box can be shown. Blocks until the
// box is dismissed, or until SIGTERM or SIGINT ends the process; the caller then ends the process
// with exit status -1.
void ShowFatalError(const char* text);
