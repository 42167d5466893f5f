// bulwark-tool render-layout KEY OUT.png [--frame N] [--width W] [--show NAME]... [--page N]
// [--data-dir DIR]: draws one screen or effect layout, named by its key in xml/ui.xml or
// xml/effect.xml (or given as a layout file name ending in .json), offscreen at a visible size of
// W x 720. Screens are fitted to that size as the game fits them, and an element named "main" is
// scaled to width / 1200 as the choice screens and the shop do; effects and other small layouts
// are drawn about the centre. --frame shows that frame of every timeline in the tree (its own
// and those of embedded layouts); --show makes named elements visible (a HUD bar or a result row
// the game shows later); --page turns every page view to that page. Particle systems are not
// stepped, so they draw nothing.
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "OffscreenCanvas.h"
#include "ToolCommand.h"
#include "app/CommandLine.h"
#include "data/GAMEResKeys.h"
#include "platform/Files.h"
#include "platform/Node.h"
#include "platform/Plist.h"
#include "platform/ui/LayoutLoader.h"
#include "platform/ui/Timeline.h"
#include "platform/ui/UiPageView.h"
#include "platform/ui/UiLayout.h"

namespace {

constexpr int kHeight = 720;

struct RenderLayoutOptions {
    std::string key, out, dataDir;
    std::vector<std::string> show;
    int frame = -1, width = 1120, page = -1;
};

// The command line, all of it.
void declare(CLI::App& cmd, RenderLayoutOptions& o) {
    cmd.add_option("key", o.key, "a key of xml/ui.xml or xml/effect.xml (e.g. select_csb, e014_move_csb), or FILE.json")
        ->required();
    cmd.add_option("out", o.out, "the PNG to write")->required();
    bw::cli::wholeIn(cmd.add_option("--frame", o.frame, "show this frame of every timeline"), 0, 1000000);
    bw::cli::wholeIn(cmd.add_option("--width", o.width, "visible width; the height is 720"), 480, 4096)
        ->capture_default_str();
    cmd.add_option("--show", o.show, "make this element visible (repeatable)")->allow_extra_args(false);
    bw::cli::wholeIn(cmd.add_option("--page", o.page, "turn every page view to this page"), 0, 1000000);
    cmd.add_option("--data-dir", o.dataDir, "folder searched first for game data");
}

// The file a key names in one of the two tables; empty when the key is not there.
std::string fileOfKey(const bw::Files& files, const std::string& key) {
    struct Table {
        GAMEResKeys::Table table;
        const char* file;
    };
    for (Table t : {Table{GAMEResKeys::Table::Ui, "xml/ui.xml"}, Table{GAMEResKeys::Table::Effect, "xml/effect.xml"}}) {
        int id = GAMEResKeys::find(t.table, key);
        if (id < 0) continue;
        auto list = bw::Plist::readFile(files, t.file);
        if (!list || list->type() != bw::Variant::Type::List || static_cast<size_t>(id) >= list->asList().size()) {
            std::fprintf(stderr, "bulwark-tool: %s has no entry %d for %s\n", t.file, id, key.c_str());
            return {};
        }
        return list->asList()[id].asString();
    }
    return {};
}

void forEachNode(bw::Node* node, const std::function<void(bw::Node*)>& fn) {
    fn(node);
    for (const auto& child : node->children()) forEachNode(child.get(), fn);
}

int renderLayout(const RenderLayoutOptions& o) {
    const std::string &key = o.key, &out = o.out, &dataDir = o.dataDir;
    const std::vector<std::string>& show = o.show;
    const int frame = o.frame, width = o.width, page = o.page;

    bw::Files files;
    files.prependSearchPath(dataDir);
    bw::Files::setCurrent(&files);
    struct Restore {
        ~Restore() { bw::Files::setCurrent(nullptr); }
    } restore;

    std::string file = key.size() > 5 && key.compare(key.size() - 5, 5, ".json") == 0 ? key : fileOfKey(files, key);
    if (file.empty()) {
        std::fprintf(stderr, "bulwark-tool: %s is not a key of xml/ui.xml or xml/effect.xml\n", key.c_str());
        return 2;
    }

    bw::tool::OffscreenCanvas canvas;
    if (!canvas.open(width, kHeight)) return 2;
    bw::LayoutLoader loader;
    auto doc = loader.document(file);
    if (!doc) {
        std::fprintf(stderr, "bulwark-tool: layout %s (%s) does not load\n", key.c_str(), file.c_str());
        return 1;
    }
    auto layout = loader.build(*doc);
    if (!layout) {
        std::fprintf(stderr, "bulwark-tool: layout %s (%s) does not build\n", key.c_str(), file.c_str());
        return 1;
    }
    auto stage = bw::Node::create();
    stage->setContentSize({float(width), float(kHeight)});
    if (doc->designSize.width >= 100 && doc->designSize.height >= 100) {
        layout->fitTo({float(width), float(kHeight)});
        if (bw::Node* main = layout->findElement("main")) main->setScale(width / 1200.0f);
    } else {
        layout->setPosition({width * 0.5f, kHeight * 0.5f});
    }
    stage->addChild(layout);

    for (const auto& name : show) {
        bool found = false;
        forEachNode(layout.get(), [&](bw::Node* n) {
            if (n->name() == name) n->setVisible(found = true);
        });
        if (!found) std::fprintf(stderr, "bulwark-tool: %s has no element %s\n", key.c_str(), name.c_str());
    }

    if (page >= 0)
        forEachNode(layout.get(), [&](bw::Node* n) {
            if (auto* view = dynamic_cast<bw::UiPageView*>(n)) view->setCurrentPage(page);
        });

    if (frame >= 0) {
        int timelines = 0;
        if (layout->hasTimeline()) {
            if (bw::Timeline* t = layout->runTimeline()) {
                t->pauseAt(frame);
                ++timelines;
            }
        }
        forEachNode(layout.get(), [&](bw::Node* n) {
            if (n == layout.get()) return;
            if (bw::Timeline* t = bw::Timeline::of(n)) {
                t->pauseAt(frame);
                ++timelines;
            }
        });
        if (!timelines) std::fprintf(stderr, "bulwark-tool: %s has no timeline; --frame ignored\n", key.c_str());
    }

    if (!canvas.renderToPng(stage.get(), out)) {
        std::fprintf(stderr, "bulwark-tool: cannot write %s\n", out.c_str());
        return 2;
    }
    return 0;
}

const bw::tool::ToolCommand::Registrar registrar{"render-layout", "draw a screen or effect layout to a PNG",
                                                 bw::tool::ToolCommand::withOptions(declare, renderLayout)};

} // namespace
