// ContactSheet: draws every frame of a sprite sheet on a grid, each rebuilt at its source size
// (trim offset applied, so misplaced frames show) over a checkerboard, with its name underneath.
// For looking at generated art; depends on SpriteSheetReader and cairo.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace bw::art {

class ContactSheet {
public:
    struct Options {
        int cell = 128;      // largest edge of a cell; frames larger than it are shrunk
        double zoom = 1.0;   // enlarge frames (nearest neighbour) to look at pixels
        std::string filter;  // only frames whose name contains this text
        int maxWidth = 2400; // width of the whole sheet
        // TTF for the names; empty or unreadable: the first "fonts/my_ttf.ttf" found in a folder
        // above the sheet, else cairo's default sans-serif face.
        std::filesystem::path font;
    };

    // Reads `sheetPlist` and its page, writes `outPng`.
    static bool render(const std::filesystem::path& sheetPlist, const std::filesystem::path& outPng,
                       std::string* error, const Options& options);
    // The frames of several sheets on one grid, sheet by sheet.
    static bool render(const std::vector<std::filesystem::path>& sheetPlists, const std::filesystem::path& outPng,
                       std::string* error, const Options& options);
};

} // namespace bw::art
