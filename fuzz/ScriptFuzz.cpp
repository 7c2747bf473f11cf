// SPDX-License-Identifier: GPL-3.0-or-later
// The script reader on any bytes: an accepted script is played for a few hundred frames against
// a world that moves (frame, player's x and the music's beat), as a recording would play it.
#include "FuzzSupport.h"

#include "RunScript.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    const std::string path = fuzz::WriteScratch(data, size, "_script.txt");
    RunScript script;
    std::string error;
    if (!ReadRunScript(path, script, error)) {
        if (error.empty()) {
            std::abort();
        }
        return 0;
    }
    if (script.endFrame < 1 || script.endFrame > kMostScriptFrames) {
        std::abort();
    }
    RunScriptPlayer player(script);
    for (int frame = 0; frame < 300 && !player.Done(); ++frame) {
        RunScriptPlayer::World world;
        world.frame = frame;
        world.hasPlayer = frame % 7 != 0;
        world.playerX = static_cast<float>(frame * 13 % 4000) - 200.0f;
        world.musicBeat = static_cast<float>(frame) * 0.05f;
        player.Step(world);
        player.WaitingLine();
    }
    return 0;
}
