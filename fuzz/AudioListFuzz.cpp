// SPDX-License-Identifier: GPL-3.0-or-later
// The music and effect lists on any bytes: the same input serves as both lists, with the sound
// system on its silent, frame-stepped output. Named sounds are looked for in a folder that holds
// none, so only the list reading and the missing-file paths run.
#include "FuzzSupport.h"

#include "audio/AudioSystem.h"
#include "engine/Engine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    const std::string path = fuzz::WriteScratch(data, size, "_audio.xml");
    AudioOptions options;
    options.output = AudioOutput::FrameStepped;
    options.musicListPath = path;
    options.effectListPath = path;
    options.soundFolder = "/nonexistent-briska-sounds/";
    AudioSystem audio(options);
    audio.Initialize();
    audio.Update(kFixedStep);
    return 0;
}
