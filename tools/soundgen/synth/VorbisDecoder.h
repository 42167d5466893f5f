// VorbisDecoder: decodes a whole Ogg Vorbis file or memory image with libvorbisfile into an
// AudioBuffer. The generator uses it to check levels after encoding; the tests to read the
// generated files.
#pragma once

#include <string>
#include <vector>

#include "synth/AudioBuffer.h"

namespace bw::sound {

struct DecodedVorbis {
    bool ok = false;
    std::string error;
    int sampleRate = 0;
    long serial = 0;
    AudioBuffer audio;
};

class VorbisDecoder {
public:
    static DecodedVorbis decodeFile(const std::string& path);
    static DecodedVorbis decodeMemory(const std::vector<unsigned char>& bytes);
};

}  // namespace bw::sound
