// GraphicsContext: the one place the drawing services live: the renderer, the texture store,
// the sprite-frame store, the font caches and the labels' text atlas. The application installs one (GL or null) at
// start-up; nodes that load pictures or fonts by name find it through current(). It also
// draws a frame of the stage (begin, visit, end) and supplies the fade's black cover.
#pragma once

#include "platform/BitmapFont.h"
#include "platform/DesignView.h"
#include "platform/Renderer.h"
#include "platform/SpriteFrameStore.h"
#include "platform/TextAtlas.h"
#include "platform/TextPainter.h"
#include "platform/TextureStore.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace bw {

class Node;
class FontCache;

class GraphicsContext {
public:
    using Resolver = TextureStore::Resolver;

    // Takes the renderer; names resolve through the resolver (bw::Files in the game).
    GraphicsContext(std::unique_ptr<Renderer> renderer, Resolver resolver);
    ~GraphicsContext();
    GraphicsContext(const GraphicsContext&) = delete;
    GraphicsContext& operator=(const GraphicsContext&) = delete;

    // The installed context, or null (nodes then log and draw nothing).
    static GraphicsContext* current();
    // Makes this the current context (and the scene fade's cover drawer). Destroying the
    // current context uninstalls it.
    void install();

    Renderer& renderer() { return *m_renderer; }
    TextureStore& textures() { return m_textures; }
    SpriteFrameStore& frames() { return m_frames; }
    FontCache& fonts() { return *m_fonts; }
    // The pages TrueType labels share.
    TextAtlas& textAtlas() { return m_textAtlas; }
    // Makes the labels' pictures (on a worker during real-time play).
    TextPainter& textPainter() { return *m_painter; }
    std::string resolve(const std::string& name) const { return m_textures.resolve(name); }
    void setResolver(Resolver resolver);

    // Texture, or null with a log line when it does not load; the same as textures().load.
    TexturePtr texture(const std::string& name) { return m_textures.load(name); }
    // Parsed BMFont by file name (cached); null with a log line when it does not load.
    Rc<BitmapFont> bitmapFont(const std::string& name);

    // Builds a shader program from a fragment-source file (see docs/shaders.md) and caches it
    // in the renderer under the name. Null with a log line when the file is missing or the
    // source does not build.
    ShaderProgram* loadProgram(const std::string& name, const std::string& fragmentFile);
    ShaderProgram* program(const std::string& name) { return m_renderer->program(name); }

    // Frame hook for asynchronous texture loads.
    size_t pump() { return m_textures.pump(); }
    // Drops cached textures, frames and fonts nothing uses.
    void purgeUnused();

    // One frame: begin, visit root (if any), end. The caller swaps the window afterwards.
    void drawFrame(Node* root, const DesignView& view, Color4 clearColor = {0, 0, 0, 255});

private:
    std::unique_ptr<Renderer> m_renderer;
    TextAtlas m_textAtlas;
    TextureStore m_textures;
    SpriteFrameStore m_frames;
    std::unique_ptr<FontCache> m_fonts;
    std::unique_ptr<TextPainter> m_painter; // after the fonts: its worker stops first
    std::map<std::string, Rc<BitmapFont>> m_bitmapFonts;
};

} // namespace bw
