// VorbisDecoder: libvorbisfile over a file or a memory image.
#include "synth/VorbisDecoder.h"

#include <vorbis/vorbisfile.h>

#include <cstring>
#include <vector>

namespace bw::sound {
namespace {

// Opens a file or a byte vector with libvorbisfile and hands the handle to decode, which copies
// the whole stream into a float buffer. Failures come back in the result, with ok left false and
// error filled in. Memory is the read cursor for the vector, which must outlive the decoding.
struct Memory {
    const std::vector<unsigned char>* bytes;
    std::size_t pos = 0;
};

// Follows the fread contract: copies at most what is left and returns the number of items, so 0
// signals the end.
size_t memRead(void* ptr, size_t size, size_t count, void* source) {
    auto* m = static_cast<Memory*>(source);
    const std::size_t want = size * count;
    const std::size_t left = m->bytes->size() - m->pos;
    const std::size_t n = want < left ? want : left;
    std::memcpy(ptr, m->bytes->data() + m->pos, n);
    m->pos += n;
    return size ? n / size : 0;
}

DecodedVorbis decode(OggVorbis_File& vf) {
    DecodedVorbis out;
    vorbis_info* vi = ov_info(&vf, -1);
    out.sampleRate = static_cast<int>(vi->rate);
    out.serial = ov_serialnumber(&vf, -1);
    const int channels = vi->channels;
    const ogg_int64_t total = ov_pcm_total(&vf, -1);
    // The total is negative for a source that cannot seek, such as the memory reader. The buffer
    // then starts empty and grows in the loop.
    out.audio = AudioBuffer(channels, total > 0 ? static_cast<std::size_t>(total) : 0);
    std::size_t at = 0;
    int section = 0;
    for (;;) {
        float** pcm = nullptr;
        const long n = ov_read_float(&vf, &pcm, 4096, &section);
        if (n == 0) break;
        if (n < 0) {
            out.error = "ov_read_float failed";
            return out;
        }
        if (at + static_cast<std::size_t>(n) > out.audio.frames()) out.audio.resize(at + static_cast<std::size_t>(n));
        // The pcm arrays belong to the library and last only until the next read, so the samples
        // are copied out now.
        for (int ch = 0; ch < channels; ++ch)
            for (long i = 0; i < n; ++i) out.audio.at(ch, at + static_cast<std::size_t>(i)) = pcm[ch][i];
        at += static_cast<std::size_t>(n);
    }
    // Cuts away frames that were reserved from the total but never decoded.
    out.audio.resize(at);
    out.ok = true;
    return out;
}

}  // namespace

DecodedVorbis VorbisDecoder::decodeFile(const std::string& path) {
    OggVorbis_File vf;
    if (ov_fopen(path.c_str(), &vf) != 0) {
        DecodedVorbis bad;
        bad.error = "cannot open " + path + " as Ogg Vorbis";
        return bad;
    }
    DecodedVorbis out = decode(vf);
    // Also closes the file that ov_fopen opened.
    ov_clear(&vf);
    return out;
}

DecodedVorbis VorbisDecoder::decodeMemory(const std::vector<unsigned char>& bytes) {
    Memory m{&bytes, 0};
    // Without a seek callback the stream is read strictly forwards, and without a close callback
    // the bytes stay with the caller.
    ov_callbacks cb{memRead, nullptr, nullptr, nullptr};
    OggVorbis_File vf;
    if (ov_open_callbacks(&m, &vf, nullptr, 0, cb) != 0) {
        DecodedVorbis bad;
        bad.error = "not Ogg Vorbis";
        return bad;
    }
    DecodedVorbis out = decode(vf);
    ov_clear(&vf);
    return out;
}

}  // namespace bw::sound
