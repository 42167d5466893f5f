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
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "OffscreenCanvas.h"
#include "ToolCommand.h"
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

void usage() {
    std::fprintf(stderr, "usage: bulwark-tool render-layout KEY|FILE.json OUT.png [--frame N] [--width W] [--show NAME]... [--page N] [--data-dir DIR]\n"
                         "  KEY: a key of xml/ui.xml or xml/effect.xml (e.g. select_csb, e014_move_csb)\n"
                         "  --width: visible width, 480 to 4096 (default 1120); the height is 720\n");
}

bool parseInt(const char* s, int& out) {
    char* end = nullptr;
    long v = std::strtol(s, &end, 10);
    if (!end || *end || end == s || v < -1000000 || v > 1000000) return false;
    out = static_cast<int>(v);
    return true;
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

int renderLayout(int argc, char** argv) {
    std::string key, out, dataDir;
    std::vector<std::string> show;
    int frame = -1, width = 1120, page = -1;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        bool hasValue = i + 1 < argc;
        if (!std::strcmp(a, "--frame") && hasValue) {
            if (!parseInt(argv[++i], frame) || frame < 0) {
                std::fprintf(stderr, "bulwark-tool: --frame wants a frame number of 0 or more\n");
                return 2;
            }
        } else if (!std::strcmp(a, "--width") && hasValue) {
            if (!parseInt(argv[++i], width) || width < 480 || width > 4096) {
                std::fprintf(stderr, "bulwark-tool: --width wants 480 to 4096\n");
                return 2;
            }
        } else if (!std::strcmp(a, "--page") && hasValue) {
            if (!parseInt(argv[++i], page) || page < 0) {
                std::fprintf(stderr, "bulwark-tool: --page wants a page number of 0 or more\n");
                return 2;
            }
        } else if (!std::strcmp(a, "--show") && hasValue) {
            show.push_back(argv[++i]);
        } else if (!std::strcmp(a, "--data-dir") && hasValue) {
            dataDir = argv[++i];
        } else if (!std::strcmp(a, "--help") || !std::strcmp(a, "-h")) {
            usage();
            return 0;
        } else if (a[0] == '-') {
            usage();
            return 2;
        } else if (key.empty()) {
            key = a;
        } else if (out.empty()) {
            out = a;
        } else {
            usage();
            return 2;
        }
    }
    if (key.empty() || out.empty()) {
        usage();
        return 2;
    }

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
                                                 renderLayout};

} // namespace
