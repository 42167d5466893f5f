// bulwark-levelgen: builds the game's 18 levels from their designs in assets/levels-src/.
// Usage: bulwark-levelgen [--only N] DESIGN_DIR OUT_DIR (--only N: that level alone, into a scratch
// folder, for tuning). Parses and checks every design first and writes nothing when any check fails; then writes per world the terrain tileset, and per level the
// TMX map, the level and round files and the level picture under OUT_DIR.
#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "DesignParser.h"
#include "LevelJsonWriter.h"
#include "LevelValidator.h"
#include "MapPicture.h"
#include "MapTiles.h"
#include "NodeLayout.h"
#include "TileAtlas.h"
#include "TmxWriter.h"

namespace fs = std::filesystem;
using namespace bw::levelgen;

namespace {

// Runs in two phases: all designs are read, laid out and validated with their problems gathered in
// one list, and output starts only if that list is empty. The second phase fills one atlas per
// world from the levels set in it, sorts each atlas, remaps the maps to match, then writes sheets,
// maps, pictures and JSON. A failed write in that phase is counted and the run goes on. The exit
// code is 2 for wrong arguments, 1 for problems or failed writes and 0 otherwise.
bool writeText(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out);
}

// The level screens ask for these picture names.
std::string pictureName(int level) {
    // Level 7 gives "map_level7.jpg", while 8 and 13 give ".png" names.
    const bool png = level == 8 || level >= 13;
    return "map_level" + std::to_string(level) + (png ? ".png" : ".jpg");
}

bool worldFits(const LevelDesign& d) {
    using W = LevelDesign::World;
    if (d.number <= 6) return d.world == W::Frontier;
    if (d.number <= 12) return d.world == W::Canyon;
    return d.world == W::Frozen || d.world == W::Hive;
}

} // namespace

int main(int argc, char** argv) {
    // Zero stands for all levels.
    int only = 0;
    if (argc == 5 && std::string(argv[1]) == "--only") {
        only = std::atoi(argv[2]);
        // Shifts past the option so the two folders are argv[1] and argv[2] in both forms of the
        // call.
        argv += 2;
        argc -= 2;
    }
    if (argc != 3 || only < 0 || only > 18) {
        std::fprintf(stderr, "usage: %s [--only N] DESIGN_DIR OUT_DIR\n", argv[0]);
        return 2;
    }
    const fs::path designDir = argv[1], outDir = argv[2];

    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(designDir, ec))
        if (e.path().extension() == ".level") files.push_back(e.path());
    if (ec) {
        std::fprintf(stderr, "levelgen: cannot read %s: %s\n", designDir.string().c_str(), ec.message().c_str());
        return 1;
    }
    // Directory order is unspecified; sorting keeps the order of messages stable and decides which
    // of two designs for the same level is reported as the duplicate: the later file name.
    std::sort(files.begin(), files.end());

    std::vector<std::string> problems;
    std::map<int, LevelDesign> designs;
    for (const fs::path& f : files) {
        std::ifstream in(f, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        LevelDesign d;
        DesignParser parser;
        if (!parser.parse(f.filename().string(), text.str(), d)) {
            problems.push_back(parser.error());
            continue;
        }
        // The number is known only after parsing, so a design that fails to parse stops an --only
        // run too, whichever level it was meant for.
        if (only && d.number != only) continue;
        if (designs.count(d.number)) {
            problems.push_back(f.filename().string() + ": level " + std::to_string(d.number) + " is designed twice");
            continue;
        }
        if (!worldFits(d))
            problems.push_back(f.filename().string() + ": level " + std::to_string(d.number) +
                               " is in the wrong world (1-6 frontier, 7-12 canyon, 13-18 frozen or hive)");
        // A design in the wrong world is still kept, so the validator's findings about it appear
        // in the same run.
        designs.emplace(d.number, std::move(d));
    }
    // A file that failed to parse would also look like a missing level, so this speaks up only
    // when nothing else went wrong. The first gap fills the list: with 4 and 9 missing, only 4 is
    // named.
    for (int n = only ? only : 1; n <= (only ? only : 18); ++n)
        if (!designs.count(n) && problems.empty()) problems.push_back("no design for level " + std::to_string(n));

    std::map<int, std::unique_ptr<NodeLayout>> layouts;
    LevelValidator validator;
    for (auto& [n, d] : designs) {
        // NodeLayout has a reference member for its design, so designs must outlive the layouts;
        // std::map keeps its elements in place.
        layouts[n] = std::make_unique<NodeLayout>(d);
        for (std::string& p : validator.check(d, *layouts[n])) problems.push_back(std::move(p));
    }
    if (!problems.empty()) {
        for (const std::string& p : problems) std::fprintf(stderr, "levelgen: %s\n", p.c_str());
        std::fprintf(stderr, "levelgen: %zu problem(s); no level written\n", problems.size());
        return 1;
    }

    fs::create_directories(outDir / "maps", ec);
    if (ec) {
        std::fprintf(stderr, "levelgen: cannot create %s: %s\n", (outDir / "maps").string().c_str(), ec.message().c_str());
        return 1;
    }
    IMG_Init(IMG_INIT_JPG | IMG_INIT_PNG);

    std::map<std::string, std::unique_ptr<TileAtlas>> atlases;
    std::map<int, std::unique_ptr<MapTiles>> tiles;
    // Levels of one world share an atlas, so all of them must be added before it is sorted.
    for (auto& [n, d] : designs) {
        auto& atlas = atlases[worldName(d.world)];
        if (!atlas) atlas = std::make_unique<TileAtlas>();
        tiles[n] = std::make_unique<MapTiles>(d, *layouts[n], *atlas);
    }
    for (auto& [world, atlas] : atlases) {
        // Sort once per atlas and apply the result to every map of that world; a map left out
        // would keep gids pointing at the old cells.
        const std::vector<int> order = atlas->sortByKey();
        for (auto& [n, d] : designs)
            if (worldName(d.world) == world) tiles[n]->remap(order);
    }
    std::string error;
    int failures = 0;
    // Reads the shared error text, which the write call passed as argument has already set by the
    // time this body runs.
    auto report = [&](bool ok) {
        if (!ok) {
            std::fprintf(stderr, "levelgen: %s\n", error.c_str());
            ++failures;
        }
    };
    for (auto& [world, atlas] : atlases) report(atlas->writePng((outDir / "maps" / (world + "_terrain.png")).string(), error));

    for (auto& [n, d] : designs) {
        const std::string world = worldName(d.world);
        const TileAtlas& atlas = *atlases[world];
        TmxWriter::Tileset ts{world + "_terrain", world + "_terrain.png", atlas.sheetCells(), TileAtlas::kColumns,
                              atlas.imageWidth(), atlas.sheetHeight(), TileAtlas::kSpacing, TileAtlas::kMargin};
        const std::string num = std::to_string(n);
        report(TmxWriter::write((outDir / "maps" / ("level" + num + ".tmx")).string(), d, *layouts[n], *tiles[n], ts, error));
        report(MapPicture::write((outDir / "maps" / pictureName(n)).string(), *tiles[n], atlas, error));

        const fs::path levelDir = outDir / "level" / ("level" + num);
        fs::create_directories(levelDir, ec);
        for (const auto& e : fs::directory_iterator(levelDir, ec))  // drop round files of an older design
            if (e.path().filename().string().find("_round") != std::string::npos) fs::remove(e.path(), ec);
        // writeText returns only a flag, so the message for the JSON files below is set
        // beforehand.
        error = "cannot write into " + levelDir.string();
        report(writeText(levelDir / ("level" + num + ".json"), LevelJsonWriter::levelFile(d)));
        // Round files exist only for mode 0, one per round and difficulty: 20 waves make 60 files.
        // Names count rounds from 1, while roundFile takes the index from 0.
        if (d.mode == 0)
            for (size_t r = 0; r < d.waves.size(); ++r)
                for (size_t diff = 0; diff < 3; ++diff)
                    report(writeText(levelDir / ("level" + num + "_round" + std::to_string(r + 1) + "_" +
                                                 LevelJsonWriter::kDifficultyNames[diff] + ".json"),
                                     LevelJsonWriter::roundFile(d, r, diff)));
    }
    IMG_Quit();
    if (failures) {
        std::fprintf(stderr, "levelgen: %d file(s) could not be written\n", failures);
        return 1;
    }
    std::printf("levelgen: wrote %zu levels, %zu tilesets\n", designs.size(), atlases.size());
    return 0;
}
