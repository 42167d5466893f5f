// GAMEDataFile: reads one of the game's data files as text through bw::Files::current(), logging
// a missing file once, so the loaders go on to report a parse error and fall back. No parsing.
#pragma once

#include <string>

class GAMEDataFile {
public:
    // The file's text, or the empty string (after a log line) when it cannot be read.
    static std::string readText(const std::string& name);
};
