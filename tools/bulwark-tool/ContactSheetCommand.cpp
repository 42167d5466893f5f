// bulwark-tool contact-sheet SHEET.plist OUT.png: draws every frame of a sprite sheet on a grid
// with its name, to look at generated art. SHEET is looked up in the generated-assets folder when
// it is not found as given.
#include <cstdio>
#include <filesystem>
#include <string>

#include "ToolCommand.h"
#include "artkit/ContactSheet.h"

namespace {

int contactSheet(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: bulwark-tool contact-sheet SHEET.plist OUT.png\n");
        return 2;
    }
    std::filesystem::path sheet = argv[1];
    if (!std::filesystem::exists(sheet)) {
        const std::filesystem::path generated = std::filesystem::path(BULWARK_GENERATED_DIR) / sheet;
        if (std::filesystem::exists(generated)) sheet = generated;
    }
    if (!std::filesystem::exists(sheet)) {
        std::fprintf(stderr, "contact-sheet: %s not found (also looked in %s)\n", argv[1], BULWARK_GENERATED_DIR);
        return 2;
    }
    std::string error;
    bw::art::ContactSheet::Options options;
    options.font = std::filesystem::path(BULWARK_GENERATED_DIR) / "fonts/my_ttf.ttf";
    if (!bw::art::ContactSheet::render(sheet, argv[2], &error, options)) {
        std::fprintf(stderr, "contact-sheet: %s\n", error.c_str());
        return 2;
    }
    std::printf("%s\n", argv[2]);
    return 0;
}

const bw::tool::ToolCommand::Registrar registrar{"contact-sheet", "draw every frame of a sprite sheet on a grid",
                                                 contactSheet};

} // namespace
