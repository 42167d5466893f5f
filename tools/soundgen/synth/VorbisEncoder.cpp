// VorbisEncoder: libvorbisenc + libogg packet plumbing.
#include "synth/VorbisEncoder.h"

#include <vorbis/vorbisenc.h>

#include <cstdio>
#include <filesystem>

namespace bw::sound {
namespace {

// Encodes a buffer by feeding it in chunks to the Vorbis analysis, packing the resulting packets
// into Ogg pages and appending those to a byte vector. A separate step puts such bytes on disk.
// Both public functions report failure by returning false with a message in error.
void appendPage(const ogg_page& page, std::vector<unsigned char>& out) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

}  // namespace

bool VorbisEncoder::encode(const AudioBuffer& buffer, float quality, std::vector<unsigned char>& out,
                           std::string& error) {
    // Cleared first, so a refused buffer or setting leaves no stale bytes behind.
    out.clear();
    const int channels = buffer.channels();
    if (channels < 1 || channels > 2) {
        error = "only mono and stereo are encoded";
        return false;
    }
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, channels, kSampleRate, quality) != 0) {
        vorbis_info_clear(&vi);
        error = "vorbis_encode_init_vbr refused the settings";
        return false;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "ENCODER", "bulwark soundgen");
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    // Fixed rather than random, because the serial is written into every page and would make equal
    // input encode differently.
    ogg_stream_init(&os, kStreamSerial);

    ogg_packet header, headerComment, headerCode;
    // Three header packets (identification, comments, codebooks) must precede the audio, in this
    // order.
    vorbis_analysis_headerout(&vd, &vc, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &headerComment);
    ogg_stream_packetin(&os, &headerCode);
    ogg_page page;
    // Audio starts on a fresh page, as decoders expect.
    while (ogg_stream_flush(&os, &page) != 0) appendPage(page, out);

    const std::size_t total = buffer.frames();
    const std::size_t chunk = 4096;
    std::size_t done = 0;
    bool finished = false;
    while (!finished) {
        // 10000 frames go in as 4096, 4096 and 1808, followed by a pass with n = 0.
        const std::size_t n = std::min(chunk, total - done);
        if (n == 0) {
            // Writing zero frames tells the library that the input has ended, so it can flush its
            // last blocks and mark the final packet.
            vorbis_analysis_wrote(&vd, 0);
        } else {
            // The library owns this buffer, one float array per channel. The samples count as
            // input only once vorbis_analysis_wrote is called.
            float** dst = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            for (int ch = 0; ch < channels; ++ch) {
                const float* src = buffer.channel(ch) + done;
                for (std::size_t i = 0; i < n; ++i) dst[ch][i] = src[i];
            }
            vorbis_analysis_wrote(&vd, static_cast<int>(n));
            done += n;
        }
        // Blocks overlap, so a chunk may yield several blocks or none yet. Draining them here
        // keeps the library's backlog small.
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet) != 0) {
                ogg_stream_packetin(&os, &packet);
                // Gives out a page only once enough data has gathered. Smaller remainders wait in
                // the stream for later packets or the final flush.
                while (ogg_stream_pageout(&os, &page) != 0) {
                    appendPage(page, out);
                    if (ogg_page_eos(&page)) finished = true;
                }
            }
        }
        // Ends the loop after the closing pass even if no page carried the end mark, as total -
        // done would stay 0.
        if (n == 0) finished = true;
    }
    while (ogg_stream_flush(&os, &page) != 0) appendPage(page, out);

    // The block and the analysis state refer to vi, so vi is cleared last.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return true;
}

// Writes beside the target and renames only after a complete write, so a failure while writing
// leaves an existing file at path untouched.
bool VorbisEncoder::writeFileAtomically(const std::string& path, const std::vector<unsigned char>& bytes,
                                        std::string& error) {
    const std::string temp = path + ".tmp";
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) {
        error = "cannot open " + temp + " for writing";
        return false;
    }
    const bool wrote = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Closing flushes buffered data, so a full disk may show up only here. It runs even after a
    // failed write, to release the handle.
    const bool closed = std::fclose(f) == 0;
    if (!wrote || !closed) {
        std::remove(temp.c_str());
        error = "cannot write " + temp;
        return false;
    }
    std::error_code ec;
    // The error_code form reports failure through ec instead of throwing, which lets the temporary
    // file be removed below.
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::remove(temp.c_str());
        error = "cannot rename " + temp + " to " + path + ": " + ec.message();
        return false;
    }
    return true;
}

}  // namespace bw::sound
