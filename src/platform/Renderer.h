// Renderer: the one drawing interface of the engine. Backends: GLES2Renderer (OpenGL ES 2)
// and NullRenderer (headless, no GL, same counters). Nodes draw by handing textured quads to
// drawQuads(); consecutive quads with the same texture, program and blend mode go out in one
// draw call. Texture objects and shader programs are created through the renderer too.
//
// Frame protocol (GraphicsContext::drawFrame does the first three after each Stage frame, on
// the frame thread):
//     renderer.beginFrame(view, clearColor);   // view: DesignView::forWindow(drawable size)
//     stage.drawRoot()->visit(renderer, I);    // nodes call drawQuads / pushClip / popClip
//     renderer.endFrame();                     // flushes the last batch, closes the counters
//     window.swap();                           // (GL) present; a screenshot reads before this
// lastFrameStats() then gives the draw calls and quads of the frame just ended.
// Textures made through it may outlive it (they become inert). It is not thread-safe.
#pragma once

#include "platform/DesignView.h"
#include "platform/Geometry.h"
#include "platform/RefCounted.h"
#include "platform/RenderTypes.h"
#include "platform/ShaderProgram.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace bw {

class Texture2D;

class Renderer {
public:
    static constexpr const char* kDefaultProgram = "default";
    static constexpr const char* kGrayscaleProgram = "grayscale";
    static constexpr size_t kMaxQuadsPerBatch = 16384; // 16-bit indices

    virtual ~Renderer();

    virtual const char* backendName() const = 0;
    virtual bool hasGpu() const = 0;
    // Unique per renderer made in this process (caches key on it, not on the address).
    uint64_t serial() const { return m_serial; }
    // Points at this renderer until it is destroyed, then at null (textures hold it).
    const std::shared_ptr<Renderer*>& handle() const { return m_handle; }

    // --- frame -------------------------------------------------------------------------------
    void beginFrame(const DesignView& view, Color4 clearColor = {0, 0, 0, 255});
    void endFrame();
    bool inFrame() const { return m_inFrame; }
    const DesignView& view() const { return m_view; }
    FrameStats lastFrameStats() const { return m_lastStats; }
    FrameStats currentFrameStats() const { return m_stats; }
    // Seconds since the renderer was made, as programs see it in u_time.
    float time() const { return m_time; }
    void setTime(float seconds) { m_time = seconds; }

    // --- drawing -----------------------------------------------------------------------------
    // texture null means the built-in 1 x 1 white texture; program null means "default".
    void drawQuads(const Texture2D* texture, const ShaderProgram* program, BlendMode blend, const Quad* quads,
                   size_t count);
    void drawQuad(const Texture2D* texture, const ShaderProgram* program, BlendMode blend, const Quad& quad) {
        drawQuads(texture, program, blend, &quad, 1);
    }
    // Clip to an axis-aligned rectangle in design coordinates, intersected with the current one.
    void pushClip(const Rect& designRect);
    void popClip();
    size_t clipDepth() const { return m_clipStack.size(); }

    // --- programs ----------------------------------------------------------------------------
    // Lookup by name; null (with one log line per unknown name) when there is none.
    ShaderProgram* program(const std::string& name);
    ShaderProgram* defaultProgram() { return m_defaultProgram; }
    // Builds a program from a fragment source against the standard vertex shader (see
    // docs/shaders.md) and caches it under the name. Re-adding a name rebuilds that program in
    // place, so pointers nodes already hold see the new one.
    // Returns null, logging the compiler's message, when it does not build.
    ShaderProgram* addProgram(const std::string& name, const std::string& fragmentSource);
    bool hasProgram(const std::string& name) const { return m_programs.count(name) != 0; }

    // --- texture objects (used by Texture2D) -----------------------------------------------
    virtual uint32_t createTextureObject() = 0;
    virtual void deleteTextureObject(uint32_t id) = 0;
    virtual void uploadTexture(uint32_t id, PixelFormat format, int width, int height, const void* pixels) = 0;
    virtual void updateTextureRegion(uint32_t id, PixelFormat format, int x, int y, int width, int height,
                                     const void* pixels) = 0;
    virtual void setTextureSampling(uint32_t id, Sampling sampling) = 0;
    const Texture2D* whiteTexture();

    // --- read-back ---------------------------------------------------------------------------
    // Reads the drawn frame (after endFrame, before the swap) as RGBA rows from the top.
    // False when the backend has no pixels (the null renderer).
    virtual bool readPixels(int& width, int& height, std::vector<uint8_t>& rgba) = 0;

    static const char* standardVertexSource();
    static const char* defaultFragmentSource();
    static const char* grayscaleFragmentSource();

protected:
    Renderer();
    // Must be called by the backend's constructor once it can build programs.
    void installStandardPrograms();

    struct BatchKey {
        uint32_t texture = 0;
        const ShaderProgram* program = nullptr;
        BlendMode blend = BlendMode::Normal;
        bool operator==(const BatchKey&) const = default;
    };
    struct PixelRect {
        int x = 0, y = 0, width = 0, height = 0;
    };

    virtual void onBeginFrame(const DesignView& view, Color4 clearColor) = 0;
    virtual void onEndFrame() = 0;
    virtual void submitBatch(const BatchKey& key, const Vertex* vertices, size_t quadCount) = 0;
    virtual void applyClip(const PixelRect* clip) = 0; // null: no clipping
    // Backend compile; returns false with a message when the source does not build.
    virtual bool compileProgram(ShaderProgram& program, std::string& error) = 0;
    virtual void releaseProgram(ShaderProgram& program) = 0;

    // Backends release their GL objects in their own destructor and call this first.
    void releaseAll();

private:
    void flush();
    PixelRect toPixels(const Rect& r) const;

    uint64_t m_serial;
    std::shared_ptr<Renderer*> m_handle;
    DesignView m_view;
    bool m_inFrame = false;
    float m_time = 0;
    FrameStats m_stats;
    FrameStats m_lastStats;
    BatchKey m_batchKey;
    std::vector<Vertex> m_vertices; // reused every frame; never shrinks
    std::vector<Rect> m_clipStack;
    std::map<std::string, std::unique_ptr<ShaderProgram>> m_programs;
    std::vector<std::string> m_reportedMissing;
    ShaderProgram* m_defaultProgram = nullptr;
    Rc<Texture2D> m_white;
};

} // namespace bw
