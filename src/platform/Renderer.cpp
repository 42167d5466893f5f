#include "platform/Renderer.h"

#include "platform/Log.h"
#include "platform/Texture2D.h"

#include <algorithm>
#include <cmath>

namespace bw {

namespace {

const char* const kVertexSource = R"(
attribute vec2 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
uniform mat4 u_projection;
varying vec2 v_texCoord;
varying vec4 v_color;
void main() {
    gl_Position = u_projection * vec4(a_position, 0.0, 1.0);
    v_texCoord = a_texCoord;
    v_color = a_color;
}
)";

const char* const kDefaultFragment = R"(
precision mediump float;
varying vec2 v_texCoord;
varying vec4 v_color;
uniform sampler2D u_texture;
void main() {
    gl_FragColor = texture2D(u_texture, v_texCoord) * v_color;
}
)";

// Luminance of the premultiplied colour stays premultiplied, so alpha edges keep working.
const char* const kGrayscaleFragment = R"(
precision mediump float;
varying vec2 v_texCoord;
varying vec4 v_color;
uniform sampler2D u_texture;
void main() {
    vec4 c = texture2D(u_texture, v_texCoord) * v_color;
    float grey = dot(c.rgb, vec3(0.299, 0.587, 0.114));
    gl_FragColor = vec4(grey, grey, grey, c.a);
}
)";

} // namespace

Renderer::Renderer() : m_handle(std::make_shared<Renderer*>(this)) {
    static uint64_t next = 0;
    m_serial = ++next;
    m_vertices.reserve(4 * 1024);
}

Renderer::~Renderer() { *m_handle = nullptr; }

const char* Renderer::standardVertexSource() { return kVertexSource; }
const char* Renderer::defaultFragmentSource() { return kDefaultFragment; }
const char* Renderer::grayscaleFragmentSource() { return kGrayscaleFragment; }

void Renderer::installStandardPrograms() {
    m_defaultProgram = addProgram(kDefaultProgram, kDefaultFragment);
    addProgram(kGrayscaleProgram, kGrayscaleFragment);
    if (!m_defaultProgram) BW_LOG_ERROR("renderer: the default program does not build; nothing will draw");
}

void Renderer::releaseAll() {
    m_white.reset();
    for (auto& [name, program] : m_programs) releaseProgram(*program);
    m_programs.clear();
    m_defaultProgram = nullptr;
}

const Texture2D* Renderer::whiteTexture() {
    if (!m_white) {
        const uint8_t white[4] = {255, 255, 255, 255};
        m_white = Texture2D::fromPixels(*this, PixelFormat::RGBA8888, 1, 1, white);
    }
    return m_white.get();
}

void Renderer::beginFrame(const DesignView& view, Color4 clearColor) {
    if (m_inFrame) {
        BW_LOG_WARN("renderer: beginFrame without endFrame; closing the previous frame");
        endFrame();
    }
    m_view = view;
    m_inFrame = true;
    m_stats = {};
    m_batchKey = {};
    m_vertices.clear();
    m_clipStack.clear();
    onBeginFrame(view, clearColor);
}

void Renderer::endFrame() {
    if (!m_inFrame) return;
    flush();
    if (!m_clipStack.empty()) {
        BW_LOG_WARN("renderer: %zu clip rectangle(s) still pushed at the end of the frame", m_clipStack.size());
        m_clipStack.clear();
        applyClip(nullptr);
    }
    onEndFrame();
    m_inFrame = false;
    m_lastStats = m_stats;
}

void Renderer::drawQuads(const Texture2D* texture, const ShaderProgram* program, BlendMode blend, const Quad* quads,
                         size_t count) {
    if (!m_inFrame || count == 0 || quads == nullptr) return;
    if (!texture) texture = whiteTexture();
    if (!program) program = m_defaultProgram;
    if (!texture || !program) return;
    BatchKey key{texture->id(), program, blend};
    if (!(key == m_batchKey)) {
        flush();
        m_batchKey = key;
    }
    while (count > 0) {
        size_t room = kMaxQuadsPerBatch - m_vertices.size() / 4;
        if (room == 0) {
            flush();
            m_batchKey = key;
            continue;
        }
        size_t n = std::min(room, count);
        const Vertex* first = &quads->bl;
        m_vertices.insert(m_vertices.end(), first, first + n * 4);
        quads += n;
        count -= n;
    }
}

void Renderer::flush() {
    if (m_vertices.empty()) return;
    size_t quadCount = m_vertices.size() / 4;
    submitBatch(m_batchKey, m_vertices.data(), quadCount);
    m_stats.drawCalls += 1;
    m_stats.quads += int(quadCount);
    m_vertices.clear();
}

Renderer::PixelRect Renderer::toPixels(const Rect& r) const {
    Vec2 lo = m_view.designToPixelsYUp(r.origin);
    Vec2 hi = m_view.designToPixelsYUp({r.maxX(), r.maxY()});
    PixelRect p;
    p.x = int(std::floor(lo.x + 0.5f));
    p.y = int(std::floor(lo.y + 0.5f));
    p.width = std::max(0, int(std::floor(hi.x + 0.5f)) - p.x);
    p.height = std::max(0, int(std::floor(hi.y + 0.5f)) - p.y);
    return p;
}

void Renderer::pushClip(const Rect& designRect) {
    if (!m_inFrame) return;
    flush();
    Rect r = designRect;
    if (r.size.width < 0) { r.origin.x += r.size.width; r.size.width = -r.size.width; }
    if (r.size.height < 0) { r.origin.y += r.size.height; r.size.height = -r.size.height; }
    if (!m_clipStack.empty()) {
        const Rect& top = m_clipStack.back();
        float x0 = std::max(r.minX(), top.minX()), y0 = std::max(r.minY(), top.minY());
        float x1 = std::min(r.maxX(), top.maxX()), y1 = std::min(r.maxY(), top.maxY());
        r = Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
    }
    m_clipStack.push_back(r);
    PixelRect p = toPixels(r);
    applyClip(&p);
}

void Renderer::popClip() {
    if (!m_inFrame) return;
    if (m_clipStack.empty()) {
        BW_LOG_WARN("renderer: popClip without pushClip");
        return;
    }
    flush();
    m_clipStack.pop_back();
    if (m_clipStack.empty()) {
        applyClip(nullptr);
    } else {
        PixelRect p = toPixels(m_clipStack.back());
        applyClip(&p);
    }
}

ShaderProgram* Renderer::program(const std::string& name) {
    auto it = m_programs.find(name);
    if (it != m_programs.end()) return it->second.get();
    if (std::find(m_reportedMissing.begin(), m_reportedMissing.end(), name) == m_reportedMissing.end()) {
        m_reportedMissing.push_back(name);
        BW_LOG_WARN("renderer: no shader program named \"%s\"", name.c_str());
    }
    return nullptr;
}

ShaderProgram* Renderer::addProgram(const std::string& name, const std::string& fragmentSource) {
    auto fresh = std::make_unique<ShaderProgram>(name, fragmentSource);
    std::string error;
    if (!compileProgram(*fresh, error)) {
        BW_LOG_ERROR("renderer: shader program \"%s\" does not build: %s", name.c_str(), error.c_str());
        return nullptr;
    }
    auto it = m_programs.find(name);
    if (it == m_programs.end()) {
        ShaderProgram* p = fresh.get();
        m_programs.emplace(name, std::move(fresh));
        return p;
    }
    // Rebuild in place: nodes keep their pointer.
    flush();
    ShaderProgram& old = *it->second;
    releaseProgram(old);
    old.setFragmentSource(fresh->fragmentSource());
    old.glProgram = fresh->glProgram;
    old.projectionLocation = fresh->projectionLocation;
    old.textureLocation = fresh->textureLocation;
    old.timeLocation = fresh->timeLocation;
    old.projectionStamp = 0;
    return &old;
}

} // namespace bw
