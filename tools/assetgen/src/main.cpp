// assetgen: the picture generator's command line.
//   assetgen --out DIR [--font TTF] [--stamp FILE] [--threads N]   draw every asset under DIR
//   assetgen --contact-sheet SHEET.plist OUT.png [--filter TEXT] [--zoom Z] [--cell N] [--width W]
//                                                                   grid view of sheets
//   assetgen --preview-battle GENERATED_DIR OUT.png                 mock battle at game scale
//   assetgen --preview-select GENERATED_DIR OUT.png                 mock level-select screen
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "AssetGenerator.h"
#include "artkit/BattlePreview.h"
#include "artkit/ContactSheet.h"

namespace {

// Reads the arguments from left to right and runs one of several modes. A contact sheet or preview
// flag does its work and returns from inside the loop, so nothing after its operands is examined.
// The generation options only fill one Options object, which goes to the generator once the loop
// has ended. A bad command line gives exit status 2, a failed render gives 1 with its message on
// stderr, and a generation run returns the generator's own result.
int usage() {
    std::fprintf(stderr,
                 "usage: assetgen --out DIR [--font TTF] [--stamp FILE] [--threads N]\n"
                 "       assetgen --contact-sheet SHEET.plist OUT.png [--filter TEXT] [--zoom Z] [--cell N] [--width W]\n"
                 "       assetgen --preview-battle GENERATED_DIR OUT.png\n"
                 "       assetgen --preview-select GENERATED_DIR OUT.png\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    bw::art::AssetGenerator::Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option that stands last has no value, so its branch below is not taken and it ends in
        // the usage text.
        const bool hasValue = i + 1 < argc;
        if (arg == "--contact-sheet") {
            // Both operands must be present: with the flag at index 1, argc has to be at least 4.
            if (i + 2 >= argc) return usage();
            bw::art::ContactSheet::Options cs;
            for (int k = i + 3; k + 1 < argc; k += 2) {
                const std::string opt = argv[k];
                if (opt == "--filter") cs.filter = argv[k + 1];
                else if (opt == "--zoom") cs.zoom = std::atof(argv[k + 1]);
                else if (opt == "--cell") cs.cell = std::atoi(argv[k + 1]);
                else if (opt == "--width") cs.maxWidth = std::atoi(argv[k + 1]);
                else return usage();
            }
            std::string error;
            // Several sheets may be given separated by commas.
            std::vector<std::filesystem::path> sheets;
            std::string list = argv[i + 1];
            // Empty pieces are skipped: "a.plist,,b.plist" is cut at 7 and 8, and the last piece
            // starts at 9. After a trailing comma start equals the size, which substr accepts and
            // returns as empty.
            for (size_t start = 0; start <= list.size();) {
                const size_t comma = list.find(',', start);
                const std::string one = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
                if (!one.empty()) sheets.emplace_back(one);
                if (comma == std::string::npos) break;
                start = comma + 1;
            }
            if (!bw::art::ContactSheet::render(sheets, argv[i + 2], &error, cs)) {
                std::fprintf(stderr, "assetgen: %s\n", error.c_str());
                return 1;
            }
            return 0;
        } else if (arg == "--preview-battle") {
            if (i + 2 >= argc) return usage();
            std::string error;
            if (!bw::art::BattlePreview::render(argv[i + 1], argv[i + 2], &error)) {
                std::fprintf(stderr, "assetgen: %s\n", error.c_str());
                return 1;
            }
            return 0;
        } else if (arg == "--preview-select") {
            if (i + 2 >= argc) return usage();
            std::string error;
            if (!bw::art::BattlePreview::renderLevelSelect(argv[i + 1], argv[i + 2], &error)) {
                std::fprintf(stderr, "assetgen: %s\n", error.c_str());
                return 1;
            }
            return 0;
        } else if (arg == "--out" && hasValue) {
            // The increment consumes the value, so the loop does not read it as an option.
            options.outRoot = argv[++i];
        } else if (arg == "--font" && hasValue) {
            options.fontFile = argv[++i];
        } else if (arg == "--stamp" && hasValue) {
            options.stampFile = argv[++i];
        } else if (arg == "--threads" && hasValue) {
            options.threads = std::atoi(argv[++i]);
        } else {
            return usage();
        }
    }
    // The output folder is the one required option, so a call with no arguments also ends here.
    if (options.outRoot.empty()) return usage();
    return bw::art::AssetGenerator::run(options);
}
