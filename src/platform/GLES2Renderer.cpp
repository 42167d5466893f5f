/*
 * Draws batched 2D quads through OpenGL ES 2 and manages the textures and shader programs they
 * use. The constructor needs a current GL context and sets up the buffers, attribute layout and
 * fixed state that later calls rely on. In a frame, onBeginFrame clears and computes the
 * projection, then submitFrame uploads the vertices and walks the command list. Bound textures,
 * active unit, program, blend mode and scissor are mirrored in members to skip redundant GL calls,
 * so code that changes that state directly must keep the mirrors in step.
 */
#include "platform/GLES2Renderer.h"

#include <algorithm>
#include <cstdlib>

#include "platform/ImageCodec.h"

#include "platform/Log.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <string>
#include <cstddef>
#include <vector>

namespace bw {

namespace {

// compileProgram ties these numbers to the shader's attribute names before linking, so one
// attribute layout serves each program it builds.
constexpr GLuint kPositionAttr = 0;
constexpr GLuint kTexCoordAttr = 1;
constexpr GLuint kColorAttr = 2;
constexpr GLuint kTextureSlotAttr = 3;
constexpr GLuint kEffectAttr = 4;

struct GlFormat {
    GLenum format;
    GLenum type;
};

GlFormat glFormatOf(PixelFormat f) {
    switch (f) {
    case PixelFormat::RGBA8888: return {GL_RGBA, GL_UNSIGNED_BYTE};
    case PixelFormat::RGB565: return {GL_RGB, GL_UNSIGNED_SHORT_5_6_5};
    case PixelFormat::A8: return {GL_ALPHA, GL_UNSIGNED_BYTE};
    case PixelFormat::RGBA4444: return {GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4};
    case PixelFormat::RGB5A1: return {GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1};
    }
    return {GL_RGBA, GL_UNSIGNED_BYTE};
}

// On failure returns 0 with the driver's log in error, prefixed by the stage. The shader object is
// already deleted then, so the caller has nothing of it to clean up.
GLuint compileShader(GLenum type, const char* source, std::string& error) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log - 1, nullptr, log);
        error = std::string(type == GL_VERTEX_SHADER ? "vertex: " : "fragment: ") + log;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

} // namespace

GLES2Renderer::GLES2Renderer() {
    // glGetString returns null when no context is current, and none of the setup below can work
    // without one.
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (!version) {
        BW_LOG_ERROR("renderer: no current GL context");
        return;
    }
    BW_LOG_INFO("renderer: %s (%s)", version, reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    GLint maxTextureSide = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSide);
    ImageCodec::setMaxSide(maxTextureSide);  // pictures larger than this are refused before decoding

    glGenBuffers(1, &m_vertexBuffer);
    glGenBuffers(1, &m_indexBuffer);
    // The index pattern is the same for each quad, so it is built once and kept on the GPU.
    // Indices are 16-bit, so kMaxQuadsPerBatch may not exceed 65536 / 4 = 16384, or base would
    // wrap.
    std::vector<uint16_t> indices(kMaxQuadsPerBatch * 6);
    for (size_t q = 0; q < kMaxQuadsPerBatch; ++q) {
        // bl, br, tl, tr -> two triangles (bl, br, tl) and (br, tr, tl)
        const auto base = uint16_t(q * 4);
        // Quad 1 has base 4 and gets the indices 4, 5, 6 and 5, 7, 6.
        uint16_t* i = &indices[q * 6];
        i[0] = base; i[1] = uint16_t(base + 1); i[2] = uint16_t(base + 2);
        i[3] = uint16_t(base + 1); i[4] = uint16_t(base + 3); i[5] = uint16_t(base + 2);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint16_t)), indices.data(),
                 GL_STATIC_DRAW);
    // glVertexAttribPointer records the buffer bound to GL_ARRAY_BUFFER at the time of the call,
    // so this bind must come before pointAttributesAt.
    glBindBuffer(GL_ARRAY_BUFFER, m_vertexBuffer);
    // Room for 4096 quads to begin with; submitFrame enlarges it when a frame needs more.
    m_vertexBufferBytes = 4096 * 4 * sizeof(Vertex);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(m_vertexBufferBytes), nullptr, GL_STREAM_DRAW);
    // Both buffers stay bound for the renderer's life, and orphaning keeps the buffer's name, so
    // the attribute layout is set here once (again only for frames past the 16-bit index range).
    glEnableVertexAttribArray(kPositionAttr);
    glEnableVertexAttribArray(kTexCoordAttr);
    glEnableVertexAttribArray(kColorAttr);
    glEnableVertexAttribArray(kTextureSlotAttr);
    glEnableVertexAttribArray(kEffectAttr);
    pointAttributesAt(0);

    GLint units = 0;
    glGetIntegerv(GL_MAX_TEXTURE_IMAGE_UNITS, &units);
    m_textureUnits = std::clamp(int(units), 1, kMaxTextureSlots);
    // A software rasteriser runs every branch of the slot choice for every pixel, so each slot
    // costs fill while its draw calls are cheap: one texture per batch is faster there.
    const char* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const std::string rendererName = name ? name : "";
    for (const char* soft : {"llvmpipe", "softpipe", "SwiftShader", "swrast", "Software Rasterizer"})
        if (rendererName.find(soft) != std::string::npos) m_softwareRasteriser = true;
    if (m_softwareRasteriser)
        BW_LOG_INFO("renderer: software rasteriser; batches hold one texture each (of %d units)", m_textureUnits);

    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Pixel rows are packed without padding. With GL's default alignment of 4, an A8 picture 5
    // pixels wide would be read with a step of 8 bytes a row and come out skewed.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);

    installStandardPrograms();
    // GL keeps an error recorded until it is read, so one check here can catch a failure in the
    // setup calls above.
    m_ok = defaultProgram() != nullptr && glGetError() == GL_NO_ERROR;
}

GLES2Renderer::~GLES2Renderer() {
    releaseAll();
    if (m_vertexBuffer) glDeleteBuffers(1, &m_vertexBuffer);
    if (m_indexBuffer) glDeleteBuffers(1, &m_indexBuffer);
}

// BULWARK_TEXTURE_SLOTS=N overrides the choice (to compare the batched and the one-texture paths).
int GLES2Renderer::preferredTextureSlots() const {
    // A number below 1, or text that atoi reads as 0, falls through to the automatic choice; a
    // large number is capped at kMaxTextureSlots.
    if (const char* forced = std::getenv("BULWARK_TEXTURE_SLOTS")) {
        const int n = std::atoi(forced);
        if (n >= 1) return std::min(n, int(kMaxTextureSlots));
    }
    return m_softwareRasteriser ? 1 : kMaxTextureSlots;
}

uint32_t GLES2Renderer::createTextureObject() {
    GLuint id = 0;
    glGenTextures(1, &id);
    bindForEditing(id);
    // ES 2 treats a texture whose sides are not powers of two as incomplete unless it clamps at
    // the edges. The default minifying filter also expects mipmaps, which are not uploaded here,
    // so setTextureSampling has to run before the texture is drawn.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return id;
}

// The mirror entries must be cleared because glGenTextures may hand out the same name again: with
// a stale entry, bindToUnit would take the new texture for already bound and skip the bind.
void GLES2Renderer::onDeleteTextureObject(uint32_t id) {
    GLuint name = id;
    // GL unbinds a deleted texture from every unit.
    for (uint32_t& bound : m_unitTexture)
        if (bound == id) bound = 0;
    glDeleteTextures(1, &name);
}

void GLES2Renderer::bindToUnit(int unit, uint32_t id) {
    if (m_unitTexture[unit] == id) return;
    // glBindTexture acts on the active unit, so the unit has to be switched first.
    if (m_activeUnit != unit) {
        glActiveTexture(GLenum(GL_TEXTURE0 + unit));
        m_activeUnit = unit;
    }
    glBindTexture(GL_TEXTURE_2D, id);
    m_unitTexture[unit] = id;
}

// Texture edits act on whatever the active unit has bound. A texture that already sits in a unit
// is edited there, which disturbs no binding; otherwise it replaces the active unit's texture, and
// the mirror lets the next draw notice and rebind.
void GLES2Renderer::bindForEditing(uint32_t id) {
    for (int unit = 0; unit < m_textureUnits; ++unit)
        if (m_unitTexture[unit] == id) {
            if (m_activeUnit != unit) {
                glActiveTexture(GLenum(GL_TEXTURE0 + unit));
                m_activeUnit = unit;
            }
            return;
        }
    bindToUnit(m_activeUnit, id);
}

void GLES2Renderer::uploadTexture(uint32_t id, PixelFormat format, int width, int height, const void* pixels) {
    bindForEditing(id);
    GlFormat f = glFormatOf(format);
    // ES 2 requires the internal format to equal the pixel format, hence f.format twice. The call
    // replaces the texture's whole storage, so the size may differ from the previous upload.
    glTexImage2D(GL_TEXTURE_2D, 0, GLint(f.format), width, height, 0, f.format, f.type, pixels);
    if (GLenum e = glGetError(); e != GL_NO_ERROR)
        BW_LOG_ERROR("renderer: texture upload %d x %d %s failed (GL error 0x%x)", width, height,
                     pixelFormatName(format), e);
}

void GLES2Renderer::updateTextureRegion(uint32_t id, PixelFormat format, int x, int y, int width, int height,
                                        const void* pixels) {
    // The region must lie within storage that uploadTexture has already defined with the same
    // format; glTexSubImage2D allocates nothing.
    bindForEditing(id);
    GlFormat f = glFormatOf(format);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, f.format, f.type, pixels);
}

void GLES2Renderer::setTextureSampling(uint32_t id, Sampling sampling) {
    bindForEditing(id);
    GLint filter = sampling == Sampling::Nearest ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
}

void GLES2Renderer::onBeginFrame(const DesignView& view, Color4 clearColor) {
    glViewport(view.viewportX, view.viewportY, view.viewportWidth, view.viewportHeight);
    // glClear obeys the scissor but not the viewport, so a clip left on would keep part of the
    // window from being cleared. The border below is painted with scissored clears for the same
    // reason.
    setScissor(nullptr);
    if (view.isFramed()) {
        // Around a view narrower or wider than the window: the interface slate, edged in brass.
        glClearColor(43 / 255.0f, 49 / 255.0f, 64 / 255.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        // A height of 1080 gives 1080 / 240 = 4 pixels in whole numbers; small windows still get
        // 2.
        const int edge = std::max(2, view.pixelHeight / 240);
        const PixelRect border{view.viewportX - edge, view.viewportY - edge, view.viewportWidth + 2 * edge,
                               view.viewportHeight + 2 * edge};
        setScissor(&border);
        glClearColor(201 / 255.0f, 164 / 255.0f, 92 / 255.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        const PixelRect inside{view.viewportX, view.viewportY, view.viewportWidth, view.viewportHeight};
        // Confines the frame's own clear to the picture, so that the surround and the edge just
        // painted survive it.
        setScissor(&inside);
    }
    glClearColor(clearColor.r / 255.0f, clearColor.g / 255.0f, clearColor.b / 255.0f, clearColor.a / 255.0f);
    // Nothing uses depth or stencil: clearing them would only cost bandwidth.
    glClear(GL_COLOR_BUFFER_BIT);
    setScissor(nullptr);

    const float l = view.visibleOrigin.x, r = l + view.visibleSize.width;
    const float b = view.visibleOrigin.y, t = b + view.visibleSize.height;
    // Column-major orthographic matrix that maps l..r and b..t to -1..1. With l = 0 and r = 1280,
    // m[0] is 2 / 1280 and m[12] is -1, so x = 640 lands at 0, the middle.
    float m[16] = {};
    m[0] = 2.0f / (r - l);
    m[5] = 2.0f / (t - b);
    m[10] = -1.0f;
    m[12] = -(r + l) / (r - l);
    m[13] = -(t + b) / (t - b);
    m[15] = 1.0f;
    // The view stamp moves only when the matrix changes, the frame stamp on each frame. useProgram
    // compares both with the stamps in a program to tell whether its uniforms are out of date.
    if (!std::equal(m, m + 16, m_projection)) {
        std::copy(m, m + 16, m_projection);
        ++m_viewStamp;
    }
    ++m_frameStamp;
}

void GLES2Renderer::pointAttributesAt(size_t offset) {
    m_attributeOffset = offset;
    // With a vertex buffer bound, GL takes these pointers as byte offsets into that buffer, not as
    // addresses.
    auto at = [offset](size_t field) { return reinterpret_cast<const void*>(offset + field); };
    glVertexAttribPointer(kPositionAttr, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), at(offsetof(Vertex, x)));
    glVertexAttribPointer(kTexCoordAttr, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), at(offsetof(Vertex, u)));
    // Colour bytes are normalised, so 255 reaches the shader as 1.0. The slot and effect bytes
    // below are not: slot 3 arrives as 3.0.
    glVertexAttribPointer(kColorAttr, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), at(offsetof(Vertex, r)));
    glVertexAttribPointer(kTextureSlotAttr, 1, GL_UNSIGNED_BYTE, GL_FALSE, sizeof(Vertex),
                          at(offsetof(Vertex, textureSlot)));
    glVertexAttribPointer(kEffectAttr, 1, GL_UNSIGNED_BYTE, GL_FALSE, sizeof(Vertex), at(offsetof(Vertex, effect)));
}

void GLES2Renderer::useProgram(ShaderProgram& program) {
    if (&program != m_currentProgram) {
        glUseProgram(program.glProgram);
        m_currentProgram = &program;
    }
    // Uniform values belong to each program and glUniform writes to the current one, so this must
    // follow glUseProgram, and each program catches up when it is next used.
    if (program.projectionStamp != m_viewStamp) {
        glUniformMatrix4fv(program.projectionLocation, 1, GL_FALSE, m_projection);
        program.projectionStamp = m_viewStamp;
    }
    // The location is -1 when the linked shader has no active u_time.
    if (program.timeLocation >= 0 && program.timeStamp != m_frameStamp) {
        glUniform1f(program.timeLocation, time());
        program.timeStamp = m_frameStamp;
    }
}

void GLES2Renderer::setBlend(BlendMode blend) {
    if (int(blend) == m_blend) return;
    m_blend = int(blend);
    // The source factor is GL_ONE in both modes, so shaders must output colour already multiplied
    // by alpha.
    if (blend == BlendMode::Additive) glBlendFunc(GL_ONE, GL_ONE);
    else glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

void GLES2Renderer::setScissor(const PixelRect* clip) {
    if (!clip) {
        if (m_scissor) glDisable(GL_SCISSOR_TEST);
        m_scissor = false;
        return;
    }
    if (!m_scissor) glEnable(GL_SCISSOR_TEST);
    m_scissor = true;
    // GL keeps its scissor rectangle while the test is off, so m_scissorRect stays true across a
    // null clip and an unchanged rectangle need not be sent again.
    if (clip->x != m_scissorRect.x || clip->y != m_scissorRect.y || clip->width != m_scissorRect.width ||
        clip->height != m_scissorRect.height) {
        glScissor(clip->x, clip->y, clip->width, clip->height);
        m_scissorRect = *clip;
    }
}

void GLES2Renderer::submitFrame(const Vertex* vertices, size_t quadCount, const DrawCommand* commands,
                                size_t commandCount) {
    if (quadCount > 0) {
        const size_t bytes = quadCount * 4 * sizeof(Vertex);
        // Growing at least twofold keeps reallocation rare: from 4096 quads, a frame of 5000 gets
        // room for 8192, and one of 10000 gets exactly 10000.
        if (bytes > m_vertexBufferBytes) m_vertexBufferBytes = std::max(bytes, m_vertexBufferBytes * 2);
        // Orphan, then fill: the driver hands us fresh storage while the last frame may still draw.
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(m_vertexBufferBytes), nullptr, GL_STREAM_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), vertices);
    }
    for (size_t i = 0; i < commandCount; ++i) {
        const DrawCommand& c = commands[i];
        if (c.kind == DrawCommand::Kind::Clip) {
            setScissor(&c.clip);
            continue;
        }
        if (c.kind == DrawCommand::Kind::NoClip) {
            setScissor(nullptr);
            continue;
        }
        // The command holds the program as const, but drawing updates the uniform stamps and
        // texture unit cached in it.
        auto& program = const_cast<ShaderProgram&>(*c.program);
        useProgram(program);
        setBlend(c.blend);
        // slotsUsed is a bit mask: 5 (binary 101) binds slots 0 and 2 and leaves the other units
        // as they are.
        for (int unit = 0; unit < kMaxTextureSlots; ++unit)
            if (c.slotsUsed & (1u << unit)) bindToUnit(unit, c.textures[unit]);
        // A program with one sampler is pointed at the unit that holds the texture instead of
        // moving the texture to unit 0. textureUnit starts at -1 after linking, so the first draw
        // sets it.
        if (program.textureSlots <= 1 && program.textureLocation >= 0 && program.textureUnit != c.singleSlot) {
            glUniform1i(program.textureLocation, c.singleSlot);
            program.textureUnit = c.singleSlot;
        }
        // 16-bit indices reach only kMaxQuadsPerBatch quads, so later quads are drawn by moving
        // the attribute base. If that limit were 16384, first quad 20000 would fall in range 1 and
        // start at index (20000 - 16384) * 6 = 21696. A command's quads must not cross the end of
        // a range, because the index buffer stops there.
        const size_t range = c.firstQuad / kMaxQuadsPerBatch;
        const size_t offset = range * kMaxQuadsPerBatch * 4 * sizeof(Vertex);
        if (offset != m_attributeOffset) pointAttributesAt(offset);
        const size_t firstIndex = (c.firstQuad % kMaxQuadsPerBatch) * 6;
        glDrawElements(GL_TRIANGLES, GLsizei(c.quadCount * 6), GL_UNSIGNED_SHORT,
                       reinterpret_cast<const void*>(firstIndex * sizeof(uint16_t)));
    }
    setScissor(nullptr);
    // Start the rasteriser now, while the window waits out the frame interval: a pbuffer's swap
    // (the offscreen driver) flushes nothing, so a software rasteriser would otherwise hold frames
    // back until the next frame changes a texture they read (the text atlas, when a number on the
    // HUD changes) and make that frame wait for all of them.
    glFlush();
}

// Nothing in program is touched until linking has succeeded, so a failure returns false with the
// reason in error and leaves its fields as they were.
bool GLES2Renderer::compileProgram(ShaderProgram& program, std::string& error) {
    GLuint vs = compileShader(GL_VERTEX_SHADER, standardVertexSource(), error);
    if (!vs) return false;
    GLuint fs = compileShader(GL_FRAGMENT_SHADER, program.fragmentSource().c_str(), error);
    if (!fs) {
        glDeleteShader(vs);
        return false;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    // Attribute numbers take effect only at link time, so they must be bound before glLinkProgram.
    glBindAttribLocation(p, kPositionAttr, "a_position");
    glBindAttribLocation(p, kTexCoordAttr, "a_texCoord");
    glBindAttribLocation(p, kColorAttr, "a_color");
    glBindAttribLocation(p, kTextureSlotAttr, "a_textureSlot");
    glBindAttribLocation(p, kEffectAttr, "a_effect");
    glLinkProgram(p);
    // A shader deleted while attached is only marked; GL frees it together with the program, so
    // neither path below has to deal with the shaders.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(p, sizeof log - 1, nullptr, log);
        error = std::string("link: ") + log;
        glDeleteProgram(p);
        return false;
    }
    program.glProgram = p;
    program.projectionLocation = glGetUniformLocation(p, "u_projection");
    program.textureLocation = glGetUniformLocation(p, "u_texture");
    program.timeLocation = glGetUniformLocation(p, "u_time");
    program.texturesLocation = glGetUniformLocation(p, "u_textures");
    // A freshly linked program has its uniforms at zero, so stamps and a texture unit remembered
    // from an earlier link must not carry over.
    program.projectionStamp = 0;
    program.timeStamp = 0;
    program.textureUnit = -1;
    if (program.textureSlots > 1 && program.texturesLocation >= 0) {
        // The sampler array never changes: slot i reads unit i.
        GLint units[kMaxTextureSlots];
        for (int i = 0; i < kMaxTextureSlots; ++i) units[i] = i;
        glUseProgram(p);
        glUniform1iv(program.texturesLocation, program.textureSlots, units);
        // glUseProgram was called here without going through useProgram, so the mirror is dropped
        // and the next draw selects its program again.
        m_currentProgram = nullptr;
    }
    return true;
}

void GLES2Renderer::releaseProgram(ShaderProgram& program) {
    // If the same object is compiled again, its address would still match and useProgram would
    // skip glUseProgram, leaving the old GL program in use.
    if (m_currentProgram == &program) m_currentProgram = nullptr;
    if (program.glProgram) glDeleteProgram(program.glProgram);
    program.glProgram = 0;
}

bool GLES2Renderer::readPixels(int& width, int& height, std::vector<uint8_t>& rgba) {
    width = view().pixelWidth;
    height = view().pixelHeight;
    // Covers the whole window in pixels, including any surround outside the viewport. If the read
    // fails, width and height are already set but rgba is unchanged.
    std::vector<uint8_t> raw(size_t(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    if (glGetError() != GL_NO_ERROR) return false;
    rgba.resize(raw.size());
    const size_t row = size_t(width) * 4;
    // GL returns the bottom row first and the caller gets the top row first: at height 3, output
    // row 0 is copied from raw row 2.
    for (int y = 0; y < height; ++y)
        std::copy_n(raw.data() + size_t(height - 1 - y) * row, row, rgba.data() + size_t(y) * row);
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255; // the window is opaque
    return true;
}

} // namespace bw
