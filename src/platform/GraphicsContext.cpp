/*
 * Ties the renderer to the stores built on it and publishes one instance through a file-level
 * pointer, which install() sets and the destructor clears. Fonts are looked up in a map first and
 * loaded through the texture store on a miss; shader sources are resolved by the same store, read
 * from disk and handed to the renderer. Installing also registers the black cover that scene
 * transitions draw.
 */
#include "platform/GraphicsContext.h"

#include "platform/BitmapFont.h"
#include "platform/Files.h"
#include "platform/FontCache.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/QuadGeometry.h"
#include "platform/SceneTransition.h"


namespace bw {

namespace {
GraphicsContext* g_current = nullptr;

void drawCover(Renderer& renderer, Size visible, uint8_t opacity) {
    if (opacity == 0) return;
    Quad q;
    const Rect area = renderer.view().visibleRect();
    // The view's own visible rectangle wins; the size passed in is used, from the origin, only
    // when that rectangle has no width.
    fillQuad(q, Affine::identity(), area.size.width > 0 ? area : Rect(0, 0, visible.width, visible.height),
             TexRegion{}, Color3{0, 0, 0}, opacity);
    renderer.drawQuad(nullptr, nullptr, BlendMode::Normal, q);
}
} // namespace

GraphicsContext::GraphicsContext(std::unique_ptr<Renderer> renderer, Resolver resolver)
    : m_renderer(std::move(renderer)), m_textAtlas(*m_renderer), m_textures(*m_renderer, std::move(resolver)), m_frames(m_textures),
      m_fonts(std::make_unique<FontCache>()), m_painter(std::make_unique<TextPainter>(*m_fonts)) {}

GraphicsContext::~GraphicsContext() {
    // An instance that has been replaced by a later install() must leave the newer pointer and
    // cover drawer alone.
    if (g_current == this) {
        g_current = nullptr;
        SceneTransition::setCoverDrawer(nullptr);
    }
}

GraphicsContext* GraphicsContext::current() { return g_current; }

void GraphicsContext::install() {
    g_current = this;
    SceneTransition::setCoverDrawer(&drawCover);
}

void GraphicsContext::setResolver(Resolver resolver) { m_textures.setResolver(std::move(resolver)); }

Rc<BitmapFont> GraphicsContext::bitmapFont(const std::string& name) {
    auto it = m_bitmapFonts.find(name);
    if (it != m_bitmapFonts.end()) return it->second;
    Rc<BitmapFont> font = BitmapFont::load(name, m_textures);
    m_bitmapFonts[name] = font; // a failure stays null, logged once until the next purge
    return font;
}

ShaderProgram* GraphicsContext::loadProgram(const std::string& name, const std::string& fragmentFile) {
    const std::string path = resolve(fragmentFile);
    std::optional<std::string> text = path.empty() ? std::nullopt : Files::readRegularFile(path);
    if (!text) {
        BW_LOG_ERROR("shader: cannot find \"%s\"", fragmentFile.c_str());
        return nullptr;
    }
    return m_renderer->addProgram(name, *text);
}

void GraphicsContext::purgeUnused() {
    m_frames.purgeUnused();
    // Fonts first: they hold their pages, which the texture purge can then drop.
    for (auto it = m_bitmapFonts.begin(); it != m_bitmapFonts.end();) {
        // A count of 1 means the map holds the last reference. Null entries, left by failed loads,
        // go too, so the next request tries the file again.
        if (!it->second || it->second->refCount() == 1) it = m_bitmapFonts.erase(it);
        else ++it;
    }
    m_textAtlas.purgeEmptyPages();
    m_textures.purgeUnused();
}

void GraphicsContext::drawFrame(Node* root, const DesignView& view, Color4 clearColor) {
    m_renderer->beginFrame(view, clearColor);
    if (root) root->visit(*m_renderer, Affine::identity());
    m_renderer->endFrame();
}

} // namespace bw
