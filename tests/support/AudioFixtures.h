// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

namespace test {

// Sound files for the audio tests, made on the spot with libsndfile: nothing is downloaded and
// nothing binary is committed.
enum class AudioFormat { Wav, Ogg };

struct ToneRecipe {
    std::string name;         // file name inside the folder
    double seconds = 1.0;     // exact length in sample frames at the rate
    double frequency = 440.0; // a sine of this pitch at half scale
    AudioFormat format = AudioFormat::Wav;
    int channels = 2;
    int sampleRate = 44100;
};

// Writes one tone file; returns its path, or an empty string when libsndfile refused.
std::string WriteTone(const std::string& folder, const ToneRecipe& recipe);

// Writes a list file in the game's form: one <Audio AudioName="..."/> element per name.
std::string WriteAudioList(const std::string& path, const std::vector<std::string>& names);

// A folder laid out like Resources/Audio/: AudioList.xml, SFXList.xml and the listed files.
// Returns the folder with a trailing slash.
std::string MakeAudioFolder(const std::string& folder, const std::vector<ToneRecipe>& music,
                            const std::vector<ToneRecipe>& effects);

} // namespace test
