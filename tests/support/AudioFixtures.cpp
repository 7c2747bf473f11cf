// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/AudioFixtures.h"

#include <sndfile.h>

#include <cmath>
#include <filesystem>
#include <fstream>

namespace test {

// Synthesizes sine tones on disk and writes the XML lists that name them. MakeAudioFolder drives
// the other two: WriteTone turns each recipe into a file, and WriteAudioList then records the
// names in recipe order. Music and effects share one folder, so a name used in both leaves only
// the effect's tone.
std::string WriteTone(const std::string& folder, const ToneRecipe& recipe) {
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/" + recipe.name;
    SF_INFO info{};
    info.samplerate = recipe.sampleRate;
    info.channels = recipe.channels;
    info.format = recipe.format == AudioFormat::Wav ? (SF_FORMAT_WAV | SF_FORMAT_PCM_16)
                                                    : (SF_FORMAT_OGG | SF_FORMAT_VORBIS);
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) {
        return "";
    }
    // Rounding keeps a product just below a whole number from losing a frame; 0.5 seconds at 44100
    // gives 22050.
    const auto frames = static_cast<sf_count_t>(std::llround(recipe.seconds * recipe.sampleRate));
    std::vector<float> samples(static_cast<size_t>(frames) * recipe.channels);
    for (sf_count_t i = 0; i < frames; ++i) {
        const double phase = 2.0 * M_PI * recipe.frequency * static_cast<double>(i) / recipe.sampleRate;
        const auto value = static_cast<float>(0.5 * std::sin(phase));
        for (int c = 0; c < recipe.channels; ++c) {
            // Channels are interleaved and carry the same value: in stereo, frame 3 fills samples
            // 6 and 7.
            samples[static_cast<size_t>(i) * recipe.channels + c] = value;
        }
    }
    sf_writef_float(file, samples.data(), frames);
    sf_close(file);
    return path;
}

std::string WriteAudioList(const std::string& path, const std::vector<std::string>& names) {
    // Opening truncates an earlier list, and no names leave an empty file, as no root element is
    // written.
    std::ofstream out(path);
    for (const std::string& name : names) {
        out << "<Audio AudioName=\"" << name << "\"/>\n";
    }
    return path;
}

std::string MakeAudioFolder(const std::string& folder, const std::vector<ToneRecipe>& music,
                            const std::vector<ToneRecipe>& effects) {
    std::filesystem::create_directories(folder);
    std::vector<std::string> musicNames;
    std::vector<std::string> effectNames;
    for (const ToneRecipe& recipe : music) {
        WriteTone(folder, recipe);
        musicNames.push_back(recipe.name);
    }
    for (const ToneRecipe& recipe : effects) {
        WriteTone(folder, recipe);
        effectNames.push_back(recipe.name);
    }
    WriteAudioList(folder + "/AudioList.xml", musicNames);
    WriteAudioList(folder + "/SFXList.xml", effectNames);
    return folder + "/";
}

} // namespace test
