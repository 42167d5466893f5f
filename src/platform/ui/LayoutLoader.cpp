/*
 * Turns layout files into trees of nodes, working from parsed documents kept in a cache by file
 * name. Building adds a document's sprite sheets first, then makes the root and its elements
 * recursively, and applies the relative rules once the tree is complete. An embedded layout takes
 * the same path again, with a chain of file names that stops cycles and too deep nesting. The
 * runner and scheduler given to a load sit in members while it builds, so embedded layouts get
 * them too. Separately, a layout's pictures can be listed and loaded ahead without building nodes.
 */
#include "platform/ui/LayoutLoader.h"

#include <algorithm>
#include <climits>

#include "platform/Files.h"
#include "platform/GraphicsContext.h"
#include "platform/Log.h"
#include "platform/ParticleSystem.h"
#include "platform/Sprite.h"
#include "platform/Stage.h"
#include "platform/ui/LayoutParser.h"
#include "platform/ui/Timeline.h"
#include "platform/ui/UiBitmapText.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiLoadingBar.h"
#include "platform/ui/UiSlider.h"
#include "platform/ui/UiPageView.h"
#include "platform/ui/UiPicture.h"
#include "platform/ui/UiText.h"

namespace bw {

// An empty reader is replaced by one that reads through the current Files, looked up at each call
// rather than captured here, so m_reader can be called without a check.
LayoutLoader::LayoutLoader(Reader reader) : m_reader(std::move(reader)) {
    if (!m_reader) m_reader = [](const std::string& name) { return Files::current().readText(name); };
}

// The static reference is initialised once, so the purge hook is registered once as well, and the
// pointer it captures stays valid because the loader is not destroyed.
LayoutLoader& LayoutLoader::shared() {
    static LayoutLoader& loader = *[] {
        auto* l = new LayoutLoader();  // never destroyed: layouts may be loaded during shut-down
        // Parsed documents go with the other caches when memory is short.
        Stage::instance().addPurgeHook([l] { l->clearCache(); });
        return l;
    }();
    return loader;
}

// Returns null when the file cannot be read or parsed. Callers hold the shared pointer while they
// use the document, so it outlives a clearCache that happens meanwhile.
std::shared_ptr<const LayoutDocument> LayoutLoader::document(const std::string& fileName) {
    auto it = m_cache.find(fileName);
    if (it != m_cache.end()) return it->second;
    std::optional<std::string> text = m_reader(fileName);
    if (!text) {
        BW_LOG_ERROR("layout \"%s\": file not found", fileName.c_str());
        return nullptr;
    }
    std::shared_ptr<const LayoutDocument> doc = LayoutParser::parse(*text, fileName);
    // Failures are not cached: a file fixed on disk loads next time.
    if (doc) m_cache[fileName] = doc;
    return doc;
}

// Adds to out the picture files a document needs, each name once and in the order found, following
// embedded layouts. The chain holds the files from the outermost down to this one; its checks
// mirror those of buildEmbedded, so the walk enters the same layouts a build would and ends on a
// cycle.
void LayoutLoader::collectPictures(const LayoutDocument& doc, std::vector<std::string>& chain,
                                   std::vector<std::string>& out, bool loadedSheets) {
    GraphicsContext* g = GraphicsContext::current();
    if (!g) return;
    auto addName = [&](const std::string& name) {
        if (!name.empty() && std::find(out.begin(), out.end(), name) == out.end()) out.push_back(name);
    };
    for (const std::string& sheet : doc.sheets) {
        if (!loadedSheets && g->frames().hasSheet(sheet)) continue; // its page is loaded already
        addName(g->frames().pageNameOf(sheet));
    }
    std::function<void(const LayoutElementDef&)> visit = [&](const LayoutElementDef& def) {
        // A picture named by sprite frame adds nothing here, since its pixels are in a sheet page
        // gathered above; only image files are added by name.
        for (const LayoutElementDef::ImageRef* ref : {&def.image, &def.normal, &def.pressed, &def.disabled})
            if (ref->isFile) addName(ref->name);
        if (def.type == LayoutElementDef::Type::BitmapText && !def.font.empty())
            for (const std::string& page : BitmapFont::pageFiles(def.font, g->textures())) addName(page);
        if (def.type == LayoutElementDef::Type::Layout && !def.file.empty() &&
            std::find(chain.begin(), chain.end(), def.file) == chain.end() &&
            static_cast<int>(chain.size()) <= kMaxEmbedDepth) {
            if (std::shared_ptr<const LayoutDocument> inner = document(def.file)) {
                chain.push_back(def.file);
                collectPictures(*inner, chain, out, loadedSheets);
                // Popping leaves only the ancestors in the chain, so a sibling may embed the same
                // file again without being taken for a cycle.
                chain.pop_back();
            }
        }
        for (const auto& c : def.children) visit(c);
        for (const auto& p : def.pages) visit(p);
    };
    visit(doc.root);
}

// The list is empty both when the layout needs no files and when the document or the graphics
// context is missing; prefetch tells these apart by checking both itself first.
std::vector<std::string> LayoutLoader::pictureFiles(const std::string& fileName, bool loadedSheets) {
    std::vector<std::string> out;
    std::shared_ptr<const LayoutDocument> doc = document(fileName);
    if (!doc) return out;
    std::vector<std::string> chain{fileName};
    collectPictures(*doc, chain, out, loadedSheets);
    return out;
}

// Calls done once with the number of pictures that failed: 0 at once when there is nothing to
// load, and 1 at once when the graphics context or the document is missing.
void LayoutLoader::prefetch(const std::string& fileName, std::function<void(int failed)> done) {
    GraphicsContext* g = GraphicsContext::current();
    std::shared_ptr<const LayoutDocument> doc = document(fileName);
    if (!g || !doc) {
        if (done) done(1);
        return;
    }
    std::vector<std::string> files = pictureFiles(fileName);
    if (files.empty()) {
        if (done) done(0);
        return;
    }
    struct Progress {
        size_t left;
        int failed = 0;
        std::function<void(int)> done;
    };
    // The count is complete before the first request goes out, so a callback that runs immediately
    // cannot bring it to zero early. With three files and one failure, left goes 3, 2, 1, 0 and
    // done gets 1. The callbacks share ownership, which keeps the counters alive after prefetch
    // has returned.
    auto progress = std::make_shared<Progress>(Progress{files.size(), 0, std::move(done)});
    for (const std::string& file : files)
        g->textures().loadAsync(file, [progress](const TexturePtr& texture) {
            if (!texture) ++progress->failed;
            if (--progress->left == 0 && progress->done) progress->done(progress->failed);
        });
}

// The runner and scheduler are kept in members only for the length of the build, where bindClock
// reads them for each element. They are cleared afterwards so that a later loadFromText or build
// does not pick up pointers from this load.
Rc<UiLayout> LayoutLoader::load(const std::string& fileName, ActionRunner* runner, Scheduler* scheduler) {
    std::shared_ptr<const LayoutDocument> doc = document(fileName);
    if (!doc) return nullptr;
    std::vector<std::string> chain{fileName};
    m_runner = runner;
    m_scheduler = scheduler;
    Rc<UiLayout> root = buildDocument(*doc, chain);
    m_runner = nullptr;
    m_scheduler = nullptr;
    return root;
}

// A null runner or scheduler leaves the node with the one it already has.
void LayoutLoader::bindClock(Node& node) const {
    if (m_runner) node.setActionRunner(m_runner);
    if (m_scheduler) node.setScheduler(m_scheduler);
}

namespace {
// One translator serves all loaders. As a static inside a function it is constructed at first use,
// so it can be set at whatever point of start-up.
LayoutLoader::TextTranslator& textTranslator() {
    static LayoutLoader::TextTranslator translator;
    return translator;
}
} // namespace

void LayoutLoader::setTextTranslator(TextTranslator translator) { textTranslator() = std::move(translator); }

// Empty text is returned as it is without asking the translator, and without a translator the text
// stays unchanged.
std::string LayoutLoader::translate(const std::string& text) {
    const TextTranslator& t = textTranslator();
    return t && !text.empty() ? t(text) : text;
}

// The parsed text replaces a cached document of the same name, so later loads and layouts
// embedding that name use it instead of the file. Text that fails to parse leaves the cache alone.
Rc<UiLayout> LayoutLoader::loadFromText(const std::string& json, const std::string& fileName) {
    std::shared_ptr<LayoutDocument> doc = LayoutParser::parse(json, fileName);
    if (!doc) return nullptr;
    m_cache[fileName] = doc;
    std::vector<std::string> chain{fileName};
    return buildDocument(*doc, chain);
}

// Builds from a document the caller already has, without putting it in the cache. Its file name
// starts the chain, so an embedded layout that names it again is recognised as a cycle.
Rc<UiLayout> LayoutLoader::build(const LayoutDocument& doc) {
    std::vector<std::string> chain{doc.fileName};
    return buildDocument(doc, chain);
}

void LayoutLoader::addSheets(const LayoutDocument& doc) {
    if (doc.sheets.empty()) return;
    GraphicsContext* g = GraphicsContext::current();
    if (!g) {
        BW_LOG_ERROR("layout \"%s\": no graphics context to add its sprite sheets to", doc.fileName.c_str());
        return;
    }
    for (const std::string& sheet : doc.sheets) {
        // The store logs a missing or broken sheet; the layout still builds (pictures stay empty).
        g->frames().addSheet(sheet);
    }
}

Rc<UiLayout> LayoutLoader::buildDocument(const LayoutDocument& doc, std::vector<std::string>& chain) {
    // The sheets go in before the elements are made, because those look up their pictures by
    // sprite-frame name.
    addSheets(doc);
    const LayoutElementDef& rootDef = doc.root;
    using T = LayoutElementDef::Type;
    if (rootDef.type != T::Node && rootDef.type != T::Panel)
        BW_LOG_WARN("layout \"%s\": the root is a %s; it is built as a Panel", doc.fileName.c_str(),
                    LayoutElementDef::typeName(rootDef.type));
    Rc<UiLayout> root = UiLayout::create();
    bindClock(*root);
    root->setFileName(doc.fileName);
    // The design size is set first so that a size given on the root element, applied by
    // applyCommon next, wins over it.
    root->setContentSize(doc.designSize);
    applyCommon(*root, rootDef);
    root->setClippingEnabled(rootDef.clip);
    if (rootDef.hasBackgroundColor) root->setBackgroundColor(rootDef.backgroundColor, rootDef.backgroundOpacity);
    if (!rootDef.image.empty()) root->setBackgroundImage(rootDef.image.name, rootDef.image.isFile);
    root->setTouchEnabled(rootDef.touchable);
    for (const auto& c : rootDef.children)
        if (Rc<Node> child = buildElement(c, *root, chain)) root->addChild(child, child->localZOrder());
    // For an embedded layout, buildElement calls runTimeline on this root after it has been
    // returned.
    root->setTimelineDef(doc.timeline);
    // Rules go from the root down, so each element sees its parent's final size.
    root->applyRules();
    return root;
}

// Sets the fields that all element types share, for document roots and for elements alike. For an
// embedded layout it runs after the inner root has had its own values, so the embedding element's
// name, tag, position and the rest replace them.
void LayoutLoader::applyCommon(Node& node, const LayoutElementDef& def) {
    using T = LayoutElementDef::Type;
    node.setName(def.name);
    node.setTag(def.tag);
    node.setAnchorPoint(def.anchor);
    // Sprites and particle systems keep their picture's size (scale them instead).
    if (def.hasSize && def.type != T::Sprite && def.type != T::ParticleSystem) node.setContentSize(def.size);
    node.setScale(def.scaleX, def.scaleY);
    node.setRotation(def.rotation);
    node.setVisible(def.visible);
    node.setOpacity(def.opacity);
    node.setColor(def.color);
    node.setLocalZOrder(def.z);
    node.setPosition(def.position);
}

// Each way out returns a UiLayout, empty on failure, and buildElement relies on this when it casts
// the node back.
Rc<Node> LayoutLoader::buildEmbedded(const LayoutElementDef& def, std::vector<std::string>& chain) {
    if (def.file.empty()) return UiLayout::create();
    // If a embeds b and b embeds a, the chain is a, b when a comes up again, so the inner a is
    // left empty.
    if (std::find(chain.begin(), chain.end(), def.file) != chain.end()) {
        BW_LOG_ERROR("layout \"%s\": embeds \"%s\", which embeds it again; left empty", chain.back().c_str(),
                     def.file.c_str());
        return UiLayout::create();
    }
    // The chain includes the outermost file, so its size is one more than the number of levels
    // embedded so far. With a limit of 2, a chain of three names is full and the next layout is
    // refused.
    if (static_cast<int>(chain.size()) > kMaxEmbedDepth) {
        BW_LOG_ERROR("layout \"%s\": layouts embedded more than %d deep; \"%s\" left empty", chain.back().c_str(),
                     kMaxEmbedDepth, def.file.c_str());
        return UiLayout::create();
    }
    std::shared_ptr<const LayoutDocument> doc = document(def.file);
    if (!doc) return UiLayout::create();  // logged; an empty node keeps the parent's names working
    chain.push_back(def.file);
    Rc<UiLayout> inner = buildDocument(*doc, chain);
    chain.pop_back();
    return inner;
}

// Makes the node for the element's type, then gives it the clock, the common fields, its rules and
// its children. The rules are registered with the owner, the layout whose file holds the element,
// before the children are built, so parents come before their children in the order of
// registration.
Rc<Node> LayoutLoader::buildElement(const LayoutElementDef& def, UiLayout& owner, std::vector<std::string>& chain) {
    using T = LayoutElementDef::Type;
    Rc<Node> node;
    switch (def.type) {
    case T::Node:
        node = Node::create();
        break;
    case T::Sprite: {
        Rc<Sprite> s = Sprite::create();
        if (!def.image.empty()) UiPicture::show(*s, def.image.name, def.image.isFile);
        node = s;
        break;
    }
    case T::Image: {
        Rc<UiImage> img = UiImage::create();
        img->setFixedSize(def.hasSize);
        if (!def.image.empty()) img->setImage(def.image.name, def.image.isFile);
        node = img;
        break;
    }
    case T::Button: {
        Rc<UiButton> b = UiButton::create();
        b->setFixedSize(def.hasSize);
        if (!def.normal.empty()) b->setNormalImage(def.normal.name, def.normal.isFile);
        if (!def.pressed.empty()) b->setPressedImage(def.pressed.name, def.pressed.isFile);
        if (!def.disabled.empty()) b->setDisabledImage(def.disabled.name, def.disabled.isFile);
        if (!def.text.empty())
            b->setTitle(translate(def.text), def.font.empty() ? UiText::kDefaultFont : def.font, def.fontSize, def.textColor);
        node = b;
        break;
    }
    case T::Text: {
        Rc<UiText> t = UiText::create({}, def.font.empty() ? UiText::kDefaultFont : def.font, def.fontSize);
        t->setTextColor(def.textColor);
        t->setAlignment(def.hAlign, def.vAlign);
        if (def.outline) t->enableOutline(def.outlineColor, def.outlineSize);
        if (def.hasSize) t->setBox(def.size);
        t->setString(translate(def.text));
        node = t;
        break;
    }
    case T::BitmapText: {
        Rc<UiBitmapText> t = UiBitmapText::create();
        if (!def.font.empty()) t->setFont(def.font);
        t->setAlignment(def.hAlign);
        if (def.maxWidth > 0) t->setMaxLineWidth(def.maxWidth);
        t->setString(def.text);
        node = t;
        break;
    }
    case T::LoadingBar: {
        Rc<UiLoadingBar> bar = UiLoadingBar::create();
        bar->setFixedSize(def.hasSize);
        if (!def.image.empty()) bar->setImage(def.image.name, def.image.isFile);
        bar->setReversed(def.reverse);
        bar->setPercent(def.percent);
        node = bar;
        break;
    }
    case T::Slider: {
        Rc<UiSlider> slider = UiSlider::create();
        if (def.hasSize) slider->setContentSize(def.size);
        if (!def.image.empty()) slider->setTrackImage(def.image.name, def.image.isFile);
        if (!def.fill.empty()) slider->setFillImage(def.fill.name, def.fill.isFile);
        if (!def.knob.empty()) slider->setKnobImage(def.knob.name, def.knob.isFile);
        // Adding a half before the cast rounds to the nearest whole number: 49.6 becomes 50 and
        // 49.4 becomes 49.
        slider->setValue(static_cast<int>(def.percent + 0.5f));
        node = slider;
        break;
    }
    case T::PageView: {
        Rc<UiPageView> pv = UiPageView::create();
        // The size is set here as well as in applyCommon, so the pages are added to a view that
        // already has it.
        if (def.hasSize) pv->setContentSize(def.size);
        // The view's rules go before its pages', so pages see the view's final size.
        owner.addRules(pv.get(), def.rules);
        for (const auto& p : def.pages)
            if (Rc<Node> page = buildElement(p, owner, chain)) pv->addPage(page);
        if (!def.children.empty())
            BW_LOG_WARN("layout \"%s\": page view \"%s\" has \"children\"; a page view holds \"pages\" only",
                        owner.fileName().c_str(), def.name.c_str());
        // The page is chosen after all pages have been added, so the index has pages to refer to.
        pv->setCurrentPage(def.currentPage);
        node = pv;
        break;
    }
    case T::Panel: {
        Rc<UiPanel> p = UiPanel::create();
        p->setClippingEnabled(def.clip);
        if (def.hasBackgroundColor) p->setBackgroundColor(def.backgroundColor, def.backgroundOpacity);
        if (!def.image.empty()) p->setBackgroundImage(def.image.name, def.image.isFile);
        node = p;
        break;
    }
    case T::ParticleSystem: {
        Rc<ParticleSystem> ps = def.file.empty() ? nullptr : ParticleSystem::createWithFile(def.file);
        if (!ps) {
            // Logged by the particle loader; an empty node keeps the name findable.
            node = Node::create();
            break;
        }
        if (!def.active) ps->stopSystem();
        node = ps;
        break;
    }
    case T::Layout:
        node = buildEmbedded(def, chain);
        break;
    }

    bindClock(*node);
    // A layout embedded keeps its own design size unless the element gives one.
    applyCommon(*node, def);
    // Plain nodes, sprites and particle systems that are not widgets skip the enabled and touch
    // settings.
    if (auto* w = dynamic_cast<UiWidget*>(node.get())) {
        w->setEnabled(def.enabled);
        // Buttons and page views always take touches; an embedded layout keeps its own root's choice
        // unless the element asks for touches.
        if (def.type != T::Button && def.type != T::PageView && def.type != T::Slider && (def.type != T::Layout || def.touchable))
            w->setTouchEnabled(def.touchable);
    }
    // A page view registered its rules before its pages were built, so doing it here too would add
    // them twice.
    if (def.type != T::PageView) owner.addRules(node.get(), def.rules);

    if (def.type != T::PageView) {
        for (const auto& c : def.children)
            if (Rc<Node> child = buildElement(c, owner, chain)) node->addChild(child, child->localZOrder());
    }

    if (def.type == T::Layout) {
        auto* inner = static_cast<UiLayout*>(node.get());
        // The embedded layout applied its rules at the size it was built with. applyCommon has
        // since given it the element's size, so the rules run again to fit its contents to that.
        if (def.hasSize) inner->applyRules();
        // The embedded file's timeline runs on its element under the element's tag.
        if (Timeline* t = inner->runTimeline()) {
            if (def.autoPlay) {
                // Without an animation name, or when playAnimation returns false for the name, the
                // timeline is played through play from 0, with the same loop setting.
                if (def.animation.empty() || !t->playAnimation(def.animation, def.loop)) t->play(0, def.loop);
            }
        }
    }
    return node;
}

} // namespace bw
