// bulwark-tool render-map FILE.tmx OUT.png: draws every visible tile layer of a map at scale 1,
// offscreen, as the game draws it (flips, layer opacity and offsets), on a transparent background.
#include <cstdio>
#include <string>
#include <filesystem>

#include "OffscreenCanvas.h"
#include "ToolCommand.h"
#include "app/CommandLine.h"
#include "platform/Files.h"
#include "platform/TileMap.h"
#include "platform/TmxMap.h"

namespace {

struct RenderMapOptions {
    std::string map, out;
};

// The command line, all of it.
void declare(CLI::App& cmd, RenderMapOptions& o) {
    cmd.add_option("map", o.map, "the TMX map")->required();
    cmd.add_option("out", o.out, "the PNG to write")->required();
    cmd.footer("Draws the map's visible tile layers at scale 1 on a transparent background.");
}

int renderMap(const RenderMapOptions& o) {
    std::string file = std::filesystem::absolute(o.map).string();
    auto map = bw::TmxMap::loadFile(file);
    if (!map) {
        std::fprintf(stderr, "bulwark-tool: cannot read map %s\n", o.map.c_str());
        return 2;
    }
    if (map->pixelWidth() <= 0 || map->pixelHeight() <= 0 || map->pixelWidth() > 8192 || map->pixelHeight() > 8192) {
        std::fprintf(stderr, "bulwark-tool: map %s is %d x %d pixels; cannot draw that\n", o.map.c_str(), map->pixelWidth(),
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
    if (!canvas.renderToPng(node.get(), o.out)) {
        std::fprintf(stderr, "bulwark-tool: cannot write %s\n", o.out.c_str());
        return 2;
    }
    return 0;
}

const bw::tool::ToolCommand::Registrar registrar{"render-map", "draw a TMX map's tile layers to a PNG",
                                                 bw::tool::ToolCommand::withOptions(declare, renderMap)};

} // namespace
