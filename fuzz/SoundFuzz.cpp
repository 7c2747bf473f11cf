// SPDX-License-Identifier: GPL-3.0-or-later
// Sound decoding on any bytes: one silent, frame-stepped library for the whole run decodes each
// input as a sound file, plays it for a moment and lets it go.
#include "FuzzSupport.h"

#include "audio/SoundLibrary.h"

#include <cstdlib>
#include <memory>

namespace {

SoundLibrary& Library() {
    static std::unique_ptr<SoundLibrary> library = [] {
        SoundLibraryOptions options;
        options.output = AudioOutput::FrameStepped;
        std::string error;
        std::unique_ptr<SoundLibrary> made = SoundLibrary::Create(options, error);
        if (!made || !made->Init(8)) {
            std::abort();
        }
        return made;
    }();
    return *library;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    SoundLibrary& library = Library();
    const std::string path = fuzz::WriteScratch(data, size, "_sound");
    SoundData* sound = library.CreateSound(path);
    if (Channel* channel = library.PlaySound(sound, false)) {
        library.Update();
        channel->Stop();
    }
    library.ReleaseSound(sound);
    return 0;
}
