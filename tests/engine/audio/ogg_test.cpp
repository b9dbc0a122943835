// Ogg Vorbis clips: a tone encoded here with libvorbisenc decodes back to
// its length, rate and level.
#include <gtest/gtest.h>

#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace ink {
namespace {

// Runs the samples through the encoder and collects finished Ogg pages in memory: header packets
// first, then audio until a page carries the end-of-stream mark.
std::string encodeOgg(const std::vector<float>& mono, int rate) {
    vorbis_info vi;
    vorbis_info_init(&vi);
    EXPECT_EQ(vorbis_encode_init_vbr(&vi, 1, rate, 0.4f), 0);
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 1);
    std::string out;
    ogg_page og;
    auto append = [&] {
        out.append(reinterpret_cast<char*>(og.header), static_cast<std::size_t>(og.header_len));
        out.append(reinterpret_cast<char*>(og.body), static_cast<std::size_t>(og.body_len));
    };
    ogg_packet header, comments, code;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &code);
    // Vorbis wants its three header packets first and in this order. The flush after them forces
    // out a part-filled page, so audio starts on a fresh one.
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &code);
    while (ogg_stream_flush(&os, &og)) append();
    std::size_t at = 0;
    bool eos = false;
    while (!eos) {
        // For 11025 samples this gives ten blocks of 1024, one of 785, then 0.
        const int n = static_cast<int>(std::min<std::size_t>(1024, mono.size() - at));
        if (n > 0) {
            float** buf = vorbis_analysis_buffer(&vd, n);
            for (int i = 0; i < n; ++i) buf[0][i] = mono[at + static_cast<std::size_t>(i)];
            at += static_cast<std::size_t>(n);
        }
        // A count of 0 tells libvorbis the input is over. Without it no packet would be marked
        // last and the outer loop would not end.
        vorbis_analysis_wrote(&vd, n);
        // One write may complete no block or several, so drain all that are ready.
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (ogg_stream_pageout(&os, &og)) {
                    append();
                    if (ogg_page_eos(&og)) eos = true;
                }
            }
        }
    }
    // The block and the encoder state go before the info they were set up from.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

TEST(AudioClip, DecodesOggVorbis) {
    const int rate = 22050;
    // Half a second: 22050 / 2 = 11025 samples.
    std::vector<float> tone(static_cast<std::size_t>(rate / 2));
    for (std::size_t i = 0; i < tone.size(); ++i)
        tone[i] = 0.5f * std::sin(6.2831853f * 440.0f * static_cast<float>(i) / rate);
    auto clip = AudioClip::decodeOgg(encodeOgg(tone, rate), "tone.ogg");
    EXPECT_EQ(clip->sampleRate(), rate);
    EXPECT_EQ(clip->channels(), 1);
    // Exact although Vorbis codes in blocks: the last page's position trims the padding.
    EXPECT_EQ(clip->frames(), tone.size());
    EXPECT_NEAR(clip->length(), 0.5f, 1e-4);
    float peak = 0;
    for (float s : clip->samples()) peak = std::max(peak, std::abs(s));
    // The codec is lossy, so the level is only close.
    EXPECT_NEAR(peak, 0.5f, 0.05f);
}

}  // namespace
}  // namespace ink
