/*
 * A renderer backend that draws nothing but keeps a record of texture ids, sizes, formats and
 * sampling, plus an upload count. Calls with an unknown texture id are ignored and not counted.
 */
#include "platform/NullRenderer.h"

#include "platform/Log.h"

namespace bw {

// Called from this body, so virtual calls made inside it reach this class's overrides.
NullRenderer::NullRenderer(Pictures pictures) : m_pictures(pictures) { installStandardPrograms(); }

// Must run here, while m_textures and the overrides still exist.
NullRenderer::~NullRenderer() { releaseAll(); }

uint32_t NullRenderer::createTextureObject() {
    // Ids count up from 1 and a deleted id is not handed out again.
    uint32_t id = m_nextId++;
    m_textures.emplace(id, TextureRecord{});
    return id;
}

void NullRenderer::onDeleteTextureObject(uint32_t id) { m_textures.erase(id); }

void NullRenderer::uploadTexture(uint32_t id, PixelFormat format, int width, int height, const void*) {
    auto it = m_textures.find(id);
    if (it == m_textures.end()) return;
    it->second.width = width;
    it->second.height = height;
    it->second.format = format;
    ++m_uploads;
}

void NullRenderer::updateTextureRegion(uint32_t id, PixelFormat, int, int, int, int, const void*) {
    if (m_textures.count(id)) ++m_uploads;
}

void NullRenderer::setTextureSampling(uint32_t id, Sampling sampling) {
    auto it = m_textures.find(id);
    if (it != m_textures.end()) it->second.sampling = sampling;
}

bool NullRenderer::readPixels(int& width, int& height, std::vector<uint8_t>& rgba) {
    // Outputs are reset so a caller cannot mistake old contents for a result.
    width = height = 0;
    rgba.clear();
    return false;
}

void NullRenderer::onBeginFrame(const DesignView&, Color4) {}
void NullRenderer::submitFrame(const Vertex*, size_t, const DrawCommand*, size_t) {}

// Whitespace alone counts as empty; error is written only on failure.
bool NullRenderer::compileProgram(ShaderProgram& program, std::string& error) {
    // Nothing to compile against; an empty source is the one thing we can reject.
    if (program.fragmentSource().find_first_not_of(" \t\r\n") == std::string::npos) {
        error = "empty fragment source";
        return false;
    }
    return true;
}

void NullRenderer::releaseProgram(ShaderProgram&) {}

} // namespace bw
