// SPDX-License-Identifier: GPL-3.0-or-later
#include "assets/AudioFile.h"

#include <ogg/ogg.h>
#include <sndfile.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdio>

namespace assets {

namespace {

// Encodes a clip of interleaved float samples into a file, as Ogg Vorbis or as 16-bit WAV. The Ogg
// path is a chain: samples are split by channel, analysed into blocks, turned into packets and
// packed into pages, and WritePage stores each page's header and body. Both writers report false
// if the file cannot be opened or if a write or the final close fails. A file that was already
// opened is left on disk after a failure.
bool WritePage(std::FILE* f, const ogg_page& page) {
    return std::fwrite(page.header, 1, page.header_len, f) == static_cast<size_t>(page.header_len) &&
           std::fwrite(page.body, 1, page.body_len, f) == static_cast<size_t>(page.body_len);
}

} // namespace

bool WriteOggVorbis(const AudioClip& clip, const std::string& path, float quality, uint32_t serial) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        return false;
    }
    vorbis_info vi;
    vorbis_info_init(&vi);
    // A rejected mix of channels, rate and quality ends here, before the other encoder states
    // exist, so only the info and the file need releasing.
    if (vorbis_encode_init_vbr(&vi, clip.channels, clip.sampleRate, quality) != 0) {
        vorbis_info_clear(&vi);
        std::fclose(f);
        return false;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "ENCODER", "briska_assets");
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, static_cast<int>(serial));

    bool ok = true;
    ogg_packet header;
    ogg_packet comments;
    ogg_packet codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    ogg_page page;
    // The headers end on their own page, as decoders expect.
    while (ogg_stream_flush(&os, &page) != 0) {
        // After one failed write the rest are skipped, but the pages are still drained so that the
        // encoder reaches its end and the cleanup runs.
        ok = ok && WritePage(f, page);
    }

    const size_t frames = clip.Frames();
    const size_t chunk = 4096;
    size_t done = 0;
    bool eos = false;
    // The loop runs until the end-of-stream page appears, not until the samples run out, because
    // the encoder still holds blocks back at that point.
    while (!eos) {
        if (done < frames) {
            const size_t n = std::min(chunk, frames - done);
            float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            for (size_t i = 0; i < n; ++i) {
                for (int ch = 0; ch < clip.channels; ++ch) {
                    // The clip is interleaved and the encoder wants one array per channel: in
                    // stereo, frame 5 of channel 1 is sample 5 * 2 + 1 = 11.
                    buffer[ch][i] = std::clamp(clip.samples[(done + i) * clip.channels + ch], -1.0f, 1.0f);
                }
            }
            vorbis_analysis_wrote(&vd, static_cast<int>(n));
            done += n;
        } else {
            // End of stream: the last granule position carries the exact sample count.
            vorbis_analysis_wrote(&vd, 0);
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet)) {
                ogg_stream_packetin(&os, &packet);
                while (ogg_stream_pageout(&os, &page) != 0) {
                    ok = ok && WritePage(f, page);
                    if (ogg_page_eos(&page)) {
                        eos = true;
                    }
                }
            }
        }
    }

    // The info goes last because the analysis state refers to it.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    // The close comes first in the test so that it runs even after a failed write; it can itself
    // fail while flushing buffered data.
    ok = std::fclose(f) == 0 && ok;
    return ok;
}

bool WriteWav(const AudioClip& clip, const std::string& path) {
    SF_INFO info{};
    info.samplerate = clip.sampleRate;
    info.channels = clip.channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) {
        return false;
    }
    // Clip rather than wrap any overshoot when converting to 16 bits.
    sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    const sf_count_t frames = static_cast<sf_count_t>(clip.Frames());
    const bool ok = sf_writef_float(file, clip.samples.data(), frames) == frames;
    return sf_close(file) == 0 && ok;
}

} // namespace assets
