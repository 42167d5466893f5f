// Renderer: the one drawing interface of the engine. Backends: GLES2Renderer (OpenGL ES 2)
// and NullRenderer (headless, no GL, same counters). Nodes draw by handing textured quads to
// drawQuads(). Quads are recorded, not drawn at once: consecutive quads with the same program and
// blend mode share one draw call even across textures, as long as the batch's textures fit the
// texture slots (up to the GPU's fragment texture units, at most kMaxTextureSlots); each vertex
// carries the slot it samples. Programs join too: the built-ins and every custom program written
// to the documented contract become branches of one batched program, picked per vertex, so a
// frozen enemy between two plain ones does not split the batch. A custom program that does not
// fit the contract draws with its own program, one texture at a time. Between clip changes the
// calls are grouped by texture, program and blend before they are batched: a call joins the latest
// earlier group of its key when its quads overlap nothing drawn after that group, so a y-sorted
// map's sheets go out in few draws and every pixel is blended in the order it was asked for.
// endFrame() hands the whole frame to the backend: one vertex upload, then the draws at their
// offsets. Texture objects and shader programs are created through the renderer.
//
// Frame protocol (GraphicsContext::drawFrame does the first three after each Stage frame, on
// the frame thread):
//     renderer.beginFrame(view, clearColor);   // view: DesignView::forWindow(drawable size)
//     stage.drawRoot()->visit(renderer, I);    // nodes call drawQuads / pushClip / popClip
//     renderer.endFrame();                     // submits the frame, closes the counters
//     window.swap();                           // (GL) present; a screenshot reads before this
// lastFrameStats() then gives the draw calls, quads and texture switches of the frame just ended.
// Since drawing happens at endFrame, a texture must not be given new pixels between two draws of it
// in one frame (both would show the new ones); textures deleted during a frame go at its end.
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
    static constexpr int kMaxTextureSlots = 16;
    static constexpr int kMaxEffects = 16;

    virtual ~Renderer();

    virtual const char* backendName() const = 0;
    virtual bool hasGpu() const = 0;
    // False on a backend that never draws a texel: loaders then read a picture's size, not its
    // pixels (pictures kept on the CPU for editing are decoded all the same).
    virtual bool needsPixels() const { return true; }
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
    // Frames ended so far: a texture made after the last endFrame is in no submitted draw yet.
    uint64_t framesEnded() const { return m_framesEnded; }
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

    // --- texture slots -----------------------------------------------------------------------
    // Textures one batch may carry: the backend's units, capped by kMaxTextureSlots and by the
    // limit (1 turns cross-texture batching off). The limit starts at what the backend prefers
    // (all units on a GPU, one on a software rasteriser, where every slot costs every pixel).
    int textureSlots() const { return m_slotCount; }
    void setTextureSlotLimit(int limit);

    // --- texture objects (used by Texture2D) -----------------------------------------------
    virtual uint32_t createTextureObject() = 0;
    // Deleted now outside a frame, at the end of the frame inside one (recorded draws use it).
    void deleteTextureObject(uint32_t id);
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
    // The built-in programs for a batch of `slots` textures (the vertex's slot picks one).
    static std::string multiTextureFragmentSource(int slots, bool grayscale);
    // A custom fragment source as a branch of the batched program: declarations of the standard
    // names dropped, main renamed, texture2D(u_texture, ...) sampling the vertex's slot. False when
    // the source does not fit (it then draws on its own).
    static bool effectFunction(const std::string& source, int index, std::string& out);
    // The batched program (null when batches hold one texture, or it did not build).
    const ShaderProgram* batchedProgram() const { return m_batchedOk ? m_batched.get() : nullptr; }

protected:
    Renderer();
    // Must be called by the backend's constructor once it can build programs.
    void installStandardPrograms();

    struct PixelRect {
        int x = 0, y = 0, width = 0, height = 0;
    };
    // One step of a recorded frame: a draw of consecutive quads, or a change of clipping.
    struct DrawCommand {
        enum class Kind : uint8_t { Draw, Clip, NoClip };
        Kind kind = Kind::Draw;
        BlendMode blend = BlendMode::Normal;
        uint8_t singleSlot = 0;    // one-texture programs: the slot their u_texture reads
        uint16_t slotsUsed = 0;    // bit i: slot i is sampled by this draw
        const ShaderProgram* program = nullptr;
        uint32_t firstQuad = 0, quadCount = 0;
        uint32_t textures[kMaxTextureSlots] = {}; // what each used slot must hold
        PixelRect clip;
    };

    // How many textures the backend can sample in one draw (GL: fragment texture units).
    virtual int maxTextureUnits() const = 0;
    virtual int preferredTextureSlots() const { return kMaxTextureSlots; }
    virtual void onBeginFrame(const DesignView& view, Color4 clearColor) = 0;
    // The frame's vertices (quadCount quads) and its commands, in order. Called once per frame.
    virtual void submitFrame(const Vertex* vertices, size_t quadCount, const DrawCommand* commands,
                             size_t commandCount) = 0;
    virtual void onDeleteTextureObject(uint32_t id) = 0;
    // Backend compile; returns false with a message when the source does not build.
    virtual bool compileProgram(ShaderProgram& program, std::string& error) = 0;
    virtual void releaseProgram(ShaderProgram& program) = 0;

    // Backends release their GL objects in their own destructor and call this first.
    void releaseAll();

private:
    // A drawQuads call waiting for its segment to close, and the group of calls with its key.
    struct Box {
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    };
    struct Run {
        uint32_t texture = 0;
        const ShaderProgram* program = nullptr;
        BlendMode blend = BlendMode::Normal;
        uint32_t firstQuad = 0, quadCount = 0; // in m_staged
        Box box;
        int32_t next = -1; // the next run of its group
    };
    struct Group {
        uint32_t texture = 0;
        const ShaderProgram* program = nullptr;
        BlendMode blend = BlendMode::Normal;
        Box box;
        int32_t head = -1, tail = -1;
    };
    // Bounding-box tests one call may spend looking for an earlier group to join.
    static constexpr int kReorderBudget = 256;
    int groupToJoin(const Run& run) const;
    void flushRuns();
    void emit(uint32_t texture, const ShaderProgram* program, BlendMode blend, const Quad* quads, size_t count);
    void closeBatch();
    ShaderProgram* buildProgram(const std::string& name, const std::string& fragmentSource, int textureSlots);
    void rebuildBatchedProgram();
    bool compileBatched(const std::vector<ShaderProgram*>& members, std::string& error);
    int placeTexture(uint32_t texture, uint16_t reserved);
    void buildStandardPrograms();
    void forgetTexture(uint32_t id);
    PixelRect toPixels(const Rect& r) const;

    uint64_t m_serial;
    std::shared_ptr<Renderer*> m_handle;
    DesignView m_view;
    bool m_inFrame = false;
    float m_time = 0;
    FrameStats m_stats;
    FrameStats m_lastStats;
    uint64_t m_framesEnded = 0;

    // The open batch.
    bool m_batchOpen = false;
    const ShaderProgram* m_batchProgram = nullptr;
    BlendMode m_batchBlend = BlendMode::Normal;
    uint16_t m_batchSlots = 0;
    uint8_t m_batchSingleSlot = 0;
    uint32_t m_batchFirstQuad = 0;

    // What each texture slot holds, across batches and frames (the backend keeps them bound).
    int m_slotCount = 1;
    int m_slotLimit = 0; // 0: the backend's preference
    uint32_t m_slotTexture[kMaxTextureSlots] = {};
    uint64_t m_slotUse[kMaxTextureSlots] = {};
    uint64_t m_useClock = 0;

    std::vector<Quad> m_staged;           // quads of the open segment in call order; reused
    std::vector<Run> m_runs;
    std::vector<Group> m_groups;
    std::vector<Vertex> m_vertices;       // the frame's quads in drawing order; reused, never shrinks
    std::vector<DrawCommand> m_commands;  // the frame's commands; reused
    std::vector<uint32_t> m_deferredDeletes;
    std::vector<Rect> m_clipStack;
    std::map<std::string, std::unique_ptr<ShaderProgram>> m_programs;
    std::vector<std::string> m_reportedMissing;
    ShaderProgram* m_defaultProgram = nullptr;
    std::unique_ptr<ShaderProgram> m_batched; // kept across rebuilds: recorded draws point at it
    bool m_batchedOk = false;
    bool m_installing = false;
    Rc<Texture2D> m_white;
};

} // namespace bw
