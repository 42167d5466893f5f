// bulwark-tool render-map FILE.tmx OUT.png: draws every visible tile layer of a map at scale 1,
// offscreen, as the game draws it (flips, layer opacity and offsets), on a transparent background.
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "OffscreenCanvas.h"
#include "ToolCommand.h"
#include "platform/Files.h"
#include "platform/TileMap.h"
#include "platform/TmxMap.h"

namespace {

int renderMap(int argc, char** argv) {
    const char* usage = "usage: bulwark-tool render-map FILE.tmx OUT.png\n"
                        "  draws the map's visible tile layers at scale 1 on a transparent background\n";
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
            std::fputs(usage, stdout);
            return 0;
        }
        if (argv[i][0] == '-') {
            std::fprintf(stderr, "render-map: unknown option %s\n%s", argv[i], usage);
            return 2;
        }
    }
    if (argc != 3) {
        std::fputs(usage, stderr);
        return 2;
    }
    std::string file = std::filesystem::absolute(argv[1]).string();
    auto map = bw::TmxMap::loadFile(file);
    if (!map) {
        std::fprintf(stderr, "bulwark-tool: cannot read map %s\n", argv[1]);
        return 2;
    }
    if (map->pixelWidth() <= 0 || map->pixelHeight() <= 0 || map->pixelWidth() > 8192 || map->pixelHeight() > 8192) {
        std::fprintf(stderr, "bulwark-tool: map %s is %d x %d pixels; cannot draw that\n", argv[1], map->pixelWidth(),
                     map->pixelHeight());
        return 2;
    }
    // The map's pictures are looked up in its own folder, the only data this command reads.
    bw::Files files;
    files.setSearchPaths({std::filesystem::path(file).parent_path().string()});
    bw::Files::setCurrent(&files);
    struct Restore {
        ~Restore() { bw::Files::setCurrent(nullptr); }
    } restore;
    bw::tool::OffscreenCanvas canvas;
    if (!canvas.open(map->pixelWidth(), map->pixelHeight())) return 2;
    auto node = bw::TileMap::createFromMap(std::move(*map), "");
    if (!canvas.renderToPng(node.get(), argv[2])) {
        std::fprintf(stderr, "bulwark-tool: cannot write %s\n", argv[2]);
        return 2;
    }
    return 0;
}

const bw::tool::ToolCommand::Registrar registrar{"render-map", "draw a TMX map's tile layers to a PNG", renderMap};

} // namespace
