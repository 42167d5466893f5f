// soundgen: writes every sound effect and music track of the game as OGG Vorbis.
//   soundgen --out DIR [--verbose] [--threads N] [--only NAME]... [--list]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "recipes/SoundCatalogue.h"
#include "recipes/SoundGenerator.h"

namespace {

// Turns the command line into generator options and returns the generator's result as the exit
// code. Arguments are read left to right, and the first bad one stops the program with the usage
// text and code 2.
int usage() {
    std::fprintf(stderr, "usage: soundgen --out DIR [--verbose] [--threads N] [--only NAME]... [--list]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    bw::sound::SoundGenerator::Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Steps i onto the option's value so the loop does not read it as an option; gives nullptr
        // when the option comes last.
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (arg == "--out") {
            const char* v = value();
            if (!v) return usage();
            options.outDir = v;
        } else if (arg == "--verbose" || arg == "-v") {
            options.verbose = true;
        } else if (arg == "--threads") {
            const char* v = value();
            if (!v) return usage();
            char* end = nullptr;
            const long n = std::strtol(v, &end, 10);
            // Trailing characters are refused, so "4x" fails, and the range is checked before the
            // narrowing cast.
            if (*end != '\0' || n < 1 || n > 256) return usage();
            options.threads = static_cast<unsigned>(n);
        } else if (arg == "--only") {
            const char* v = value();
            if (!v) return usage();
            options.only.emplace_back(v);
        } else if (arg == "--list") {
            // Listing needs no --out and ignores whatever follows it.
            for (const auto& r : bw::sound::SoundCatalogue::all()) std::printf("%s.ogg\n", r.name.c_str());
            return 0;
        } else {
            return usage();
        }
    }
    if (options.outDir.empty()) return usage();
    return bw::sound::SoundGenerator(options).run();
}
