// VorbisEncoder: turns an AudioBuffer into an Ogg Vorbis file image in memory (libvorbisenc,
// VBR quality mode) with a fixed stream serial number, so equal input gives equal bytes, and
// writes such images atomically (temporary file, then rename). Does no level processing.
#pragma once

#include <string>
#include <vector>

#include "synth/AudioBuffer.h"

namespace bw::sound {

class VorbisEncoder {
public:
    static constexpr int kStreamSerial = 0x42574B31;

    // quality -0.1 .. 1.0 as libvorbisenc takes it. Returns false and an error on failure.
    static bool encode(const AudioBuffer& buffer, float quality, std::vector<unsigned char>& out, std::string& error);
    static bool writeFileAtomically(const std::string& path, const std::vector<unsigned char>& bytes, std::string& error);
};

}  // namespace bw::sound
