// NullRenderer: the headless backend. No GL at all, yet complete: textures get ids and sizes,
// programs get names, batches are counted exactly as the GL backend counts them (draw calls
// and quads per frame),, and clip rectangles are tracked. readPixels has nothing to give.
#pragma once

#include "platform/Renderer.h"

#include <unordered_map>

namespace bw {

class NullRenderer final : public Renderer {
public:
    // SizesOnly skips decoding pictures nobody will see (the simulator, benchmarks); tests that
    // look at loading keep Decoded, so a broken picture fails as it does on the GPU.
    enum class Pictures { Decoded, SizesOnly };
    explicit NullRenderer(Pictures pictures = Pictures::Decoded);
    ~NullRenderer() override;

    const char* backendName() const override { return "null"; }
    bool hasGpu() const override { return false; }
    bool needsPixels() const override { return m_pictures == Pictures::Decoded; }

    uint32_t createTextureObject() override;
    void uploadTexture(uint32_t id, PixelFormat format, int width, int height, const void* pixels) override;
    void updateTextureRegion(uint32_t id, PixelFormat format, int x, int y, int width, int height,
                             const void* pixels) override;
    void setTextureSampling(uint32_t id, Sampling sampling) override;
    bool readPixels(int& width, int& height, std::vector<uint8_t>& rgba) override;

    // What the backend was told, for tests.
    size_t liveTextureCount() const { return m_textures.size(); }
    int uploadCount() const { return m_uploads; }
    bool clipActive() const { return clipDepth() > 0; }

    // Units the null backend claims (a typical desktop GPU's fragment texture units).
    static constexpr int kTextureUnits = 16;

protected:
    int maxTextureUnits() const override { return kTextureUnits; }
    void onBeginFrame(const DesignView& view, Color4 clearColor) override;
    void submitFrame(const Vertex* vertices, size_t quadCount, const DrawCommand* commands,
                     size_t commandCount) override;
    void onDeleteTextureObject(uint32_t id) override;
    bool compileProgram(ShaderProgram& program, std::string& error) override;
    void releaseProgram(ShaderProgram& program) override;

private:
    struct TextureRecord {
        int width = 0, height = 0;
        PixelFormat format = PixelFormat::RGBA8888;
        Sampling sampling = Sampling::Linear;
    };
    std::unordered_map<uint32_t, TextureRecord> m_textures;
    const Pictures m_pictures;
    uint32_t m_nextId = 1;
    int m_uploads = 0;
};

} // namespace bw
