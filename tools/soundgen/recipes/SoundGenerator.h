// SoundGenerator: renders the catalogue on a few threads, masters each sound, encodes it and
// writes "<name>.ogg" into the output folder (unchanged files are left alone). Effects come
// first, since the music's level is set from theirs. Prints one line per file when verbose.
#pragma once

#include <string>
#include <vector>

namespace bw::sound {

class SoundGenerator {
public:
    struct Options {
        std::string outDir;
        bool verbose = false;
        std::vector<std::string> only;  // empty: everything
        unsigned threads = 0;           // 0: one per core
    };

    explicit SoundGenerator(Options options);
    // Returns a process exit code; failures are reported on stderr.
    int run();

private:
    Options options_;
};

}  // namespace bw::sound
