// TitleArt: the game's title picture "images/main_logo.png" (the name BULWARK in the bold font
// over a brass shield, with a dark outline), drawn from the TTF file itself. The name is the one
// word drawn into a picture: it is a brand, not a text to translate.
#pragma once

#include <filesystem>

namespace bw::art {

class ArtOutput;

class TitleArt {
public:
    static void describe(ArtOutput& out, const std::filesystem::path& ttf);
};

} // namespace bw::art
