// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Fills the component registry, installs the entity manager's hooks of the layers above it and
// the camera's fly-mode question, in that order. Called once, before any system is made and any
// level is read (CreateGame and the entry point call it; a second call does nothing).
void WireGame();
