// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Lets long loading steps (the texture list, the sound lists) notice that the player or the
// system asked the game to quit before the main loop runs. The window layer plugs in the probe
// that looks at its event queue; without one nothing is ever requested.
namespace quit {

using Probe = bool (*)();

// Sets the probe; nullptr removes it.
void SetProbe(Probe probe);
// Whether a quit is waiting. Call it from the thread that owns the window, between files: it
// may gather the window's pending events, which stay queued for the main loop.
bool Requested();

} // namespace quit
