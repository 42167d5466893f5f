// bulwark-tool contact-sheet [SHEET.plist] OUT.png: draws every frame of a sprite sheet on a grid
// with its name, to look at generated art. SHEET is looked up in the generated-assets folder when
// it is not found as given. Without SHEET, every generated sheet gets one: OUT-<sheet>.png.
#include <algorithm>
#include <cstdio>
#include <vector>
#include <filesystem>
#include <string>

#include "ToolCommand.h"
#include "app/CommandLine.h"
#include "artkit/ContactSheet.h"

namespace {

// Draws the sheets one by one and stops at the first that fails, with exit code 2; the pictures
// already written stay.
int renderAll(const std::filesystem::path& out) {
    const std::filesystem::path root = BULWARK_GENERATED_DIR;
    std::vector<std::filesystem::path> sheets;
    std::error_code ec;
    // The error_code forms do not throw. A missing root folder sets ec, the loop ends at once, and
    // the empty list leads to the message below.
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec); !ec && it != std::filesystem::end(it);
         it.increment(ec))
        if (it->path().extension() == ".plist" && it->path().string().find("/images/") != std::string::npos)
            sheets.push_back(it->path());
    // Directory order is unspecified; sorting makes the output order the same from run to run.
    std::sort(sheets.begin(), sheets.end());
    if (sheets.empty()) {
        std::fprintf(stderr, "contact-sheet: no sheets under %s (build the assets first)\n", BULWARK_GENERATED_DIR);
        return 2;
    }
    bw::art::ContactSheet::Options options;
    options.font = root / "fonts/my_ttf.ttf";
    for (const auto& sheet : sheets) {
        std::filesystem::path file = out.parent_path() / (out.stem().string() + "-" + sheet.stem().string() + ".png");
        std::string error;
        if (!bw::art::ContactSheet::render(sheet, file, &error, options)) {
            std::fprintf(stderr, "contact-sheet: %s: %s\n", sheet.string().c_str(), error.c_str());
            return 2;
        }
        std::printf("%s\n", file.string().c_str());
    }
    return 0;
}

struct ContactSheetOptions {
    std::vector<std::string> files;  // [SHEET.plist] OUT.png
};

// The command line, all of it.
void declare(CLI::App& cmd, ContactSheetOptions& o) {
    // The parser insists on one or two names, so contactSheet can read the first without a test
    // and the second whenever there is not just one.
    cmd.add_option("files", o.files, "[SHEET.plist] OUT.png")->required()->expected(1, 2);
    cmd.footer("Draws every frame of SHEET on a grid with its name; without SHEET, every generated sheet\n"
               "gets one, written as OUT-<sheet>.png.");
}

int contactSheet(const ContactSheetOptions& o) {
    // A single name is the output, not a sheet.
    if (o.files.size() == 1) return renderAll(o.files[0]);
    const std::string& given = o.files[0];
    const std::string& outFile = o.files[1];
    std::filesystem::path sheet = given;
    if (!std::filesystem::exists(sheet)) {
        // The path as given wins; the generated folder is only the second place. Joining an
        // absolute path yields that path unchanged, so for one this looks in the same place again.
        const std::filesystem::path generated = std::filesystem::path(BULWARK_GENERATED_DIR) / sheet;
        if (std::filesystem::exists(generated)) sheet = generated;
    }
    // Reached with either candidate, so one test covers both places.
    if (!std::filesystem::exists(sheet)) {
        std::fprintf(stderr, "contact-sheet: %s not found (also looked in %s)\n", given.c_str(), BULWARK_GENERATED_DIR);
        return 2;
    }
    std::string error;
    bw::art::ContactSheet::Options options;
    options.font = std::filesystem::path(BULWARK_GENERATED_DIR) / "fonts/my_ttf.ttf";
    if (!bw::art::ContactSheet::render(sheet, outFile, &error, options)) {
        std::fprintf(stderr, "contact-sheet: %s\n", error.c_str());
        return 2;
    }
    std::printf("%s\n", outFile.c_str());
    return 0;
}

// Registers the command during static initialisation, tying the option parser to the function that
// runs.
const bw::tool::ToolCommand::Registrar registrar{"contact-sheet", "draw every frame of a sprite sheet on a grid",
                                                 bw::tool::ToolCommand::withOptions(declare, contactSheet)};

} // namespace
