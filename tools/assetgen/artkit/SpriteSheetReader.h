// SpriteSheetReader: reads a sprite-sheet property list (the format SpriteSheetBuilder writes,
// docs/sprite-sheet-format.md) through libplist's C API into plain records. Used by the contact
// sheet and the asset tests; the game has its own loader in the engine.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace bw::art {

struct SheetFrameInfo {
    std::string name;
    int x = 0, y = 0, w = 0, h = 0;           // rectangle in the page, y down
    int offsetX = 0, offsetY = 0;             // trimmed centre minus source centre, y up
    int sourceW = 0, sourceH = 0;
    int colorX = 0, colorY = 0, colorW = 0, colorH = 0; // trimmed rectangle inside the source
    bool rotated = false;
};

struct SheetInfo {
    std::string textureFileName;
    int pageW = 0, pageH = 0;
    int format = 0;
    std::vector<SheetFrameInfo> frames; // sorted by name
};

class SpriteSheetReader {
public:
    // False (with `error`) when the file is missing, not a plist or lacks the expected keys.
    static bool read(const std::filesystem::path& plistPath, SheetInfo* out, std::string* error);
    // Parses "{a,b}" and "{{a,b},{c,d}}" texts; false on anything else.
    static bool parsePoint(const std::string& text, int* a, int* b);
    static bool parseRect(const std::string& text, int* x, int* y, int* w, int* h);
};

} // namespace bw::art
