// OggDecoder (tests): decodes a whole Ogg Vorbis file with libvorbisfile into an AudioBuffer.
#pragma once

#include <string>
#include <vector>

#include "synth/AudioBuffer.h"

namespace bw::sound::test {

struct DecodedOgg {
    bool ok = false;
    std::string error;
    int sampleRate = 0;
    long serial = 0;
    AudioBuffer audio;
};

DecodedOgg decodeOggFile(const std::string& path);
DecodedOgg decodeOggMemory(const std::vector<unsigned char>& bytes);

}  // namespace bw::sound::test
