// AssetGenerator: one run of the picture generator. Asks every art module to describe its output,
// renders and writes it under the output root on all cores, copies the TTF font, and writes a
// stamp listing every file with its size and FNV-1a digest (the build's up-to-date marker and
// what the determinism test compares). It does not decide what anything looks like.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace bw::art {

class ArtOutput;

class AssetGenerator {
public:
    struct Options {
        std::filesystem::path outRoot;
        std::filesystem::path fontFile; // DejaVu Sans Bold; copied to fonts/my_ttf.ttf
        std::filesystem::path stampFile; // optional
        int threads = 0;                 // 0: all cores
    };

    // Every module's contribution (used by the run and by tests of the name lists).
    static void describe(ArtOutput& out, const std::filesystem::path& fontFile);

    // Returns 0 on success; prints what failed otherwise.
    static int run(const Options& options);

    static std::string digestFile(const std::filesystem::path& file);
};

} // namespace bw::art
