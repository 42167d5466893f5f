// GLES2Renderer: the OpenGL ES 2 backend. One vertex buffer and one prebuilt index buffer are
// reused for every batch; premultiplied blending; scissor for clip rectangles. Needs a current
// GL context (GameWindow makes one) for its whole life, on the thread that made it.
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
    void deleteTextureObject(uint32_t id) override;
    void uploadTexture(uint32_t id, PixelFormat format, int width, int height, const void* pixels) override;
    void updateTextureRegion(uint32_t id, PixelFormat format, int x, int y, int width, int height,
                             const void* pixels) override;
    void setTextureSampling(uint32_t id, Sampling sampling) override;
    bool readPixels(int& width, int& height, std::vector<uint8_t>& rgba) override;

protected:
    void onBeginFrame(const DesignView& view, Color4 clearColor) override;
    void onEndFrame() override;
    void submitBatch(const BatchKey& key, const Vertex* vertices, size_t quadCount) override;
    void applyClip(const PixelRect* clip) override;
    bool compileProgram(ShaderProgram& program, std::string& error) override;
    void releaseProgram(ShaderProgram& program) override;

private:
    void bindTexture(uint32_t id);

    bool m_ok = false;
    uint32_t m_vertexBuffer = 0;
    uint32_t m_indexBuffer = 0;
    size_t m_vertexBufferBytes = 0;
    float m_projection[16] = {};
    uint64_t m_viewStamp = 0;
    const ShaderProgram* m_currentProgram = nullptr;
    uint32_t m_boundTexture = 0;
    int m_blend = -1;
};

} // namespace bw
