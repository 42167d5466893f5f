// GLES2Renderer: the OpenGL ES 2 backend. A frame's vertices go up once into one vertex buffer
// (orphaned each frame) and every batch draws from it at its offset through one prebuilt index
// buffer; the attribute layout is set once. Program, blend, bound textures and scissor are cached,
// so only changes reach GL; the frame is flushed once submitted. Premultiplied blending; scissor for
// clip rectangles. Needs a current GL context (GameWindow makes one) for its whole life, on the
// thread that made it.
#pragma once

#include "platform/Renderer.h"

namespace bw {

class GLES2Renderer final : public Renderer {
public:
    GLES2Renderer();
    ~GLES2Renderer() override;

    // False when the context could not give us buffers or the default program (logged).
    bool ok() const { return m_ok; }
    const char* backendName() const override { return "gles2"; }
    bool hasGpu() const override { return true; }

    uint32_t createTextureObject() override;
    void uploadTexture(uint32_t id, PixelFormat format, int width, int height, const void* pixels) override;
    void updateTextureRegion(uint32_t id, PixelFormat format, int x, int y, int width, int height,
                             const void* pixels) override;
    void setTextureSampling(uint32_t id, Sampling sampling) override;
    bool readPixels(int& width, int& height, std::vector<uint8_t>& rgba) override;

protected:
    int maxTextureUnits() const override { return m_textureUnits; }
    int preferredTextureSlots() const override;
    void onBeginFrame(const DesignView& view, Color4 clearColor) override;
    void submitFrame(const Vertex* vertices, size_t quadCount, const DrawCommand* commands,
                     size_t commandCount) override;
    void onDeleteTextureObject(uint32_t id) override;
    bool compileProgram(ShaderProgram& program, std::string& error) override;
    void releaseProgram(ShaderProgram& program) override;

private:
    // Makes the texture current on some unit for an upload or a parameter change.
    void bindForEditing(uint32_t id);
    void bindToUnit(int unit, uint32_t id);
    void pointAttributesAt(size_t byteOffset);
    void useProgram(ShaderProgram& program);
    void setBlend(BlendMode blend);
    void setScissor(const PixelRect* clip);

    bool m_ok = false;
    int m_textureUnits = 1;
    bool m_softwareRasteriser = false;
    uint32_t m_vertexBuffer = 0;
    uint32_t m_indexBuffer = 0;
    size_t m_vertexBufferBytes = 0;
    size_t m_attributeOffset = 0;
    float m_projection[16] = {};
    uint64_t m_viewStamp = 0;
    uint64_t m_frameStamp = 0;
    const ShaderProgram* m_currentProgram = nullptr;
    uint32_t m_unitTexture[kMaxTextureSlots] = {};
    int m_activeUnit = 0;
    int m_blend = -1;
    bool m_scissor = false;
    PixelRect m_scissorRect{-1, -1, -1, -1};
};

} // namespace bw
