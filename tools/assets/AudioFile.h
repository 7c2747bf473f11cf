// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "assets/Generator.h"

#include <cstdint>
#include <string>

namespace assets {

// Ogg Vorbis through libvorbisenc, with a fixed stream serial number: libsndfile's own Ogg
// writer picks a random serial, which would make every run's files differ.
bool WriteOggVorbis(const AudioClip& clip, const std::string& path, float quality, uint32_t serial);
// 16-bit PCM WAV through libsndfile.
bool WriteWav(const AudioClip& clip, const std::string& path);

} // namespace assets
