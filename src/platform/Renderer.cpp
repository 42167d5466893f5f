/*
 * Records a frame's quads and turns them into draw commands, reordering only where overlapping
 * quads keep their order. Draw calls are staged as runs and gathered into groups of equal texture,
 * program and blend mode. A clip change, a program rebuild or the end of the frame flushes the
 * groups into batches, and a closed batch with quads becomes one command. Several texture slots,
 * and one program that merges the custom shaders that fit, let a batch survive a change of texture
 * or program. Draws and clips are ignored outside beginFrame and endFrame, which passes vertices
 * and commands to submitFrame.
 */
#include "platform/Renderer.h"

#include "platform/Log.h"
#include "platform/Texture2D.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <regex>

namespace bw {

namespace {

// Slot and effect travel as floats because GLSL ES 1.00 allows no integer attributes or varyings.
// emit() gives all four corners of a quad the same values, so interpolation leaves them constant
// apart from rounding.
const char* const kVertexSource = R"(
attribute vec2 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
attribute float a_textureSlot;
attribute float a_effect;
uniform mat4 u_projection;
varying vec2 v_texCoord;
varying vec4 v_color;
varying float v_textureSlot;
varying float v_effect;
void main() {
    gl_Position = u_projection * vec4(a_position, 0.0, 1.0);
    v_texCoord = a_texCoord;
    v_color = a_color;
    v_textureSlot = a_textureSlot;
    v_effect = a_effect;
}
)";

// The form for one texture per batch. With a premultiplied texture the product with the vertex
// colour is premultiplied too, which is what both blend modes expect.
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

// Picks case lo..hi-1 by halving the range on a varying, so a fragment takes log2(n) tests and
// never indexes a sampler array with a variable (GLSL ES 1.00 forbids it).
void appendTree(std::string& out, const char* varying, int lo, int hi, int indent,
                const std::function<std::string(int)>& leaf) {
    // The range must hold at least one case, since an empty one would never reach the leaf. Each
    // test sits half way between two whole numbers, so a varying that arrives as 1.999 still
    // counts as 2. For 0..4 and the value 2: 2 < 1.5 fails, then 2 < 2.5 holds, which picks leaf
    // 2.
    const std::string pad(size_t(indent) * 4, ' ');
    if (hi - lo == 1) {
        out += pad + leaf(lo) + "\n";
        return;
    }
    const int mid = (lo + hi) / 2;
    out += pad + "if (" + varying + " < " + std::to_string(mid) + ".0 - 0.5) {\n";
    appendTree(out, varying, lo, mid, indent + 1, leaf);
    out += pad + "} else {\n";
    appendTree(out, varying, mid, hi, indent + 1, leaf);
    out += pad + "}\n";
}

void appendSlotTree(std::string& out, int lo, int hi, int indent) {
    appendTree(out, "v_textureSlot", lo, hi, indent,
               [](int i) { return "c = texture2D(u_textures[" + std::to_string(i) + "], uv);"; });
}

// A block comment becomes a space so that the words on either side do not run together; a line
// comment stops before its newline, which stays and ends any preprocessor line. An unclosed block
// comment swallows the rest of the text.
std::string withoutComments(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size();) {
        if (s.compare(i, 2, "//") == 0) {
            while (i < s.size() && s[i] != '\n') ++i;
        } else if (s.compare(i, 2, "/*") == 0) {
            size_t end = s.find("*/", i + 2);
            i = end == std::string::npos ? s.size() : end + 2;
            out += ' ';
        } else {
            out += s[i++];
        }
    }
    return out;
}

} // namespace

// Rewrites a whole fragment shader as one function of the batched program, and returns false, with
// out untouched, when it does not fit. The standard declarations go because the merged source
// declares them once for all members; other declarations and helper functions stay and have to
// compile beside those of the other members. Comments are stripped first so that the patterns see
// only code.
bool Renderer::effectFunction(const std::string& source, int index, std::string& out) {
    std::string s = withoutComments(source);
    static const std::regex standard(
        R"(precision\s+\w+\s+float\s*;|varying\s+vec2\s+v_texCoord\s*;|varying\s+vec4\s+v_color\s*;|)"
        R"(uniform\s+sampler2D\s+u_texture\s*;|uniform\s+float\s+u_time\s*;)");
    s = std::regex_replace(s, standard, "");
    // Our own names would clash.
    static const std::regex ours(R"(\bbw_|\bv_textureSlot\b|\bv_effect\b|\bu_textures\b)");
    if (std::regex_search(s, ours)) return false;
    // The match runs through the comma, so "texture2D(u_texture, uv)" becomes "bw_sample( uv)" and
    // the slot is chosen inside bw_sample.
    static const std::regex sample(R"(\btexture2D\s*\(\s*u_texture\s*,)");
    s = std::regex_replace(s, sample, "bw_sample(");
    // Any other use of the sampler does not fit.
    static const std::regex sampler(R"(\bu_texture\b)");
    if (std::regex_search(s, sampler)) return false;
    static const std::regex mainFn(R"(\bvoid\s+main\s*\(\s*(void)?\s*\))");
    const auto mains = std::distance(std::sregex_iterator(s.begin(), s.end(), mainFn), std::sregex_iterator());
    // Exactly one main can be renamed: with none there is nothing to call, and a second match
    // would give two functions of the same name.
    if (mains != 1) return false;
    out = std::regex_replace(s, mainFn, "void bw_effect_" + std::to_string(index) + "()");
    return true;
}

std::string Renderer::multiTextureFragmentSource(int slots, bool grayscale) {
    // At least one slot is needed here, because the slot tree cannot be built over an empty range.
    slots = std::clamp(slots, 1, kMaxTextureSlots);
    std::string s = "precision mediump float;\n"
                    "varying vec2 v_texCoord;\n"
                    "varying vec4 v_color;\n"
                    "varying float v_textureSlot;\n";
    s += "uniform sampler2D u_textures[" + std::to_string(slots) + "];\n";
    s += "vec4 sampleSlot(vec2 uv) {\n    vec4 c;\n";
    appendSlotTree(s, 0, slots, 1);
    s += "    return c;\n}\n";
    s += "void main() {\n    vec4 c = sampleSlot(v_texCoord) * v_color;\n";
    if (grayscale)
        s += "    float grey = dot(c.rgb, vec3(0.299, 0.587, 0.114));\n"
             "    gl_FragColor = vec4(grey, grey, grey, c.a);\n";
    else
        s += "    gl_FragColor = c;\n";
    s += "}\n";
    return s;
}

// The serial starts at 1 and differs for each renderer, so a cache such as ProgramBinding can tell
// a new renderer from an old one at the same address. The reserves only spare early regrowth; the
// vectors may grow past them.
Renderer::Renderer() : m_handle(std::make_shared<Renderer*>(this)) {
    static uint64_t next = 0;
    m_serial = ++next;
    m_staged.reserve(4096);
    m_runs.reserve(1024);
    m_groups.reserve(256);
    m_vertices.reserve(4 * 4096);
    m_commands.reserve(64);
    m_deferredDeletes.reserve(16);
}

// The handle is shared, so whoever still holds a copy reads null from here on instead of a
// dangling renderer.
Renderer::~Renderer() { *m_handle = nullptr; }

const char* Renderer::standardVertexSource() { return kVertexSource; }
const char* Renderer::defaultFragmentSource() { return kDefaultFragment; }
const char* Renderer::grayscaleFragmentSource() { return kGrayscaleFragment; }

void Renderer::installStandardPrograms() { buildStandardPrograms(); }


// Tries the programs with several textures first and drops to one slot unless both the default and
// the grayscale form build, since the two must agree on the slot count. While m_installing is set,
// buildProgram's calls to rebuildBatchedProgram return at once; the single rebuild at the end then
// sees the final slot count.
void Renderer::buildStandardPrograms() {
    m_installing = true;
    const int limit = m_slotLimit > 0 ? m_slotLimit : preferredTextureSlots();
    int slots = std::clamp(std::min(maxTextureUnits(), limit), 1, kMaxTextureSlots);
    m_defaultProgram = nullptr;
    if (slots > 1) {
        ShaderProgram* d = buildProgram(kDefaultProgram, multiTextureFragmentSource(slots, false), slots);
        ShaderProgram* g = d ? buildProgram(kGrayscaleProgram, multiTextureFragmentSource(slots, true), slots) : nullptr;
        if (d && g) {
            m_defaultProgram = d;
        } else {
            BW_LOG_WARN("renderer: the %d-texture programs do not build; each batch holds one texture", slots);
            slots = 1;
        }
    }
    if (slots == 1) {
        // If only the grayscale form failed above, the default program with several textures is
        // already registered, and this build replaces it in place.
        m_defaultProgram = buildProgram(kDefaultProgram, kDefaultFragment, 1);
        buildProgram(kGrayscaleProgram, kGrayscaleFragment, 1);
    }
    m_installing = false;
    m_slotCount = slots;
    // The recorded bindings belong to the former slot count, so all slots start empty; 0 stands
    // for no texture.
    for (int i = 0; i < kMaxTextureSlots; ++i) {
        m_slotTexture[i] = 0;
        m_slotUse[i] = 0;
    }
    if (!m_defaultProgram) BW_LOG_ERROR("renderer: the default program does not build; nothing will draw");
    rebuildBatchedProgram();
}

// Writes one shader holding a function per member and a tree on v_effect that calls the right one.
// A member's position in the list is its number in the shader, so the caller has to hand out
// effect values in the same order. On failure m_batched keeps its previous program.
bool Renderer::compileBatched(const std::vector<ShaderProgram*>& members, std::string& error) {
    std::string src = "precision mediump float;\n"
                      "varying vec2 v_texCoord;\n"
                      "varying vec4 v_color;\n"
                      "varying float v_textureSlot;\n"
                      "varying float v_effect;\n"
                      "uniform float u_time;\n";
    src += "uniform sampler2D u_textures[" + std::to_string(m_slotCount) + "];\n";
    src += "vec4 bw_sample(vec2 uv) {\n    vec4 c;\n";
    appendSlotTree(src, 0, m_slotCount, 1);
    src += "    return c;\n}\n";
    for (size_t k = 0; k < members.size(); ++k) {
        const std::string fn = "void bw_effect_" + std::to_string(k) + "()";
        if (members[k]->name() == kDefaultProgram) {
            src += fn + " { gl_FragColor = bw_sample(v_texCoord) * v_color; }\n";
        } else if (members[k]->name() == kGrayscaleProgram) {
            src += fn + " {\n    vec4 c = bw_sample(v_texCoord) * v_color;\n"
                        "    float grey = dot(c.rgb, vec3(0.299, 0.587, 0.114));\n"
                        "    gl_FragColor = vec4(grey, grey, grey, c.a);\n}\n";
        } else {
            // The result needs no check: custom members got into the list only after
            // effectFunction accepted the same source.
            std::string body;
            effectFunction(members[k]->fragmentSource(), int(k), body);
            src += body + "\n";
        }
    }
    src += "void main() {\n";
    appendTree(src, "v_effect", 0, int(members.size()), 1,
               [](int i) { return "bw_effect_" + std::to_string(i) + "();"; });
    src += "}\n";

    auto fresh = std::make_unique<ShaderProgram>("(batched)", src);
    fresh->textureSlots = m_slotCount;
    if (!compileProgram(*fresh, error)) return false;
    if (!m_batched) {
        m_batched = std::move(fresh);
    } else {
        // The object is refilled rather than replaced because batches and recorded commands hold
        // its address. Unit and stamps are reset since uniform values belong to the GL program
        // just released.
        releaseProgram(*m_batched);
        m_batched->setFragmentSource(fresh->fragmentSource());
        m_batched->glProgram = fresh->glProgram;
        m_batched->projectionLocation = fresh->projectionLocation;
        m_batched->textureLocation = fresh->textureLocation;
        m_batched->texturesLocation = fresh->texturesLocation;
        m_batched->timeLocation = fresh->timeLocation;
        m_batched->textureSlots = fresh->textureSlots;
        m_batched->textureUnit = -1;
        m_batched->projectionStamp = 0;
        m_batched->timeStamp = 0;
    }
    return true;
}

// Every program that can join becomes a branch of one program; called whenever the programs or the
// slot count change.
void Renderer::rebuildBatchedProgram() {
    // During installation the standard programs and slot count are still in flux;
    // buildStandardPrograms calls again when they are settled.
    if (m_installing) return;
    // Staged runs must be emitted before the effect numbers change, because emit() reads them from
    // the program at that moment.
    flushRuns();
    closeBatch();
    for (auto& [name, p] : m_programs) p->effect = -1;
    m_batchedOk = false;
    // One slot means a software rasteriser or a chosen fallback: every branch would cost every pixel.
    if (m_slotCount <= 1 || !m_defaultProgram) return;
    // Default comes first and grayscale second; the fallback below relies on this when it cuts the
    // list to two. Custom programs beyond kMaxEffects keep effect -1 and draw with their own
    // program.
    std::vector<ShaderProgram*> members{m_defaultProgram};
    if (auto it = m_programs.find(kGrayscaleProgram); it != m_programs.end()) members.push_back(it->second.get());
    for (auto& [name, p] : m_programs) {
        if (name == kDefaultProgram || name == kGrayscaleProgram || int(members.size()) >= kMaxEffects) continue;
        std::string body;
        if (effectFunction(p->fragmentSource(), 0, body)) members.push_back(p.get());
    }
    std::string error;
    bool built = compileBatched(members, error);
    // One custom shader can spoil the whole build, for instance when two of them define the same
    // helper function. The retry then leaves out all custom programs, not just the one at fault.
    if (!built && members.size() > 2) {
        BW_LOG_WARN("renderer: custom programs do not join the batched program (%s); they draw apart", error.c_str());
        members.resize(2);
        built = compileBatched(members, error);
    }
    if (!built) {
        BW_LOG_WARN("renderer: the batched program does not build (%s); each program draws apart", error.c_str());
        return;
    }
    // Effects are assigned only after a successful build, so after a failure every program still
    // holds -1 and emit() uses it directly.
    for (size_t k = 0; k < members.size(); ++k) members[k]->effect = int(k);
    m_batchedOk = true;
}

void Renderer::setTextureSlotLimit(int limit) {
    if (m_inFrame) {
        BW_LOG_WARN("renderer: the texture slot limit changes between frames only");
        return;
    }
    // A limit of 1 also turns the batched program off, because rebuildBatchedProgram skips it for
    // a single slot.
    limit = std::clamp(limit, 1, kMaxTextureSlots);
    if (limit == m_slotLimit) return;
    m_slotLimit = limit;
    buildStandardPrograms();
}

// Destroys the program objects too, so pointers obtained from program() or addProgram() are no
// longer valid afterwards. m_defaultProgram is cleared because it points into the map; until
// programs are built again, drawQuads drops calls that name no program.
void Renderer::releaseAll() {
    m_white.reset();
    for (uint32_t id : m_deferredDeletes) onDeleteTextureObject(id);
    m_deferredDeletes.clear();
    for (auto& [name, program] : m_programs) releaseProgram(*program);
    m_programs.clear();
    if (m_batched) releaseProgram(*m_batched);
    m_batched.reset();
    m_batchedOk = false;
    m_defaultProgram = nullptr;
}

// Made on first use and kept until releaseAll. drawQuads uses it for calls without a texture:
// white times the vertex colour leaves just that colour.
const Texture2D* Renderer::whiteTexture() {
    if (!m_white) {
        const uint8_t white[4] = {255, 255, 255, 255};
        m_white = Texture2D::fromPixels(*this, PixelFormat::RGBA8888, 1, 1, white);
    }
    return m_white.get();
}

void Renderer::deleteTextureObject(uint32_t id) {
    if (id == 0) return;
    // Quads recorded in this frame may still name the texture, so the deletion waits until
    // endFrame has submitted them.
    if (m_inFrame) {
        m_deferredDeletes.push_back(id);
        return;
    }
    forgetTexture(id);
    onDeleteTextureObject(id);
}

// GL may hand a deleted name out again. A slot that still listed it would pass for holding the new
// texture, and the binding would be skipped.
void Renderer::forgetTexture(uint32_t id) {
    for (int i = 0; i < kMaxTextureSlots; ++i)
        if (m_slotTexture[i] == id) {
            m_slotTexture[i] = 0;
            m_slotUse[i] = 0;
        }
}

void Renderer::beginFrame(const DesignView& view, Color4 clearColor) {
    // A frame left open is finished and submitted rather than dropped, so its queued deletions are
    // also carried out.
    if (m_inFrame) {
        BW_LOG_WARN("renderer: beginFrame without endFrame; closing the previous frame");
        endFrame();
    }
    m_view = view;
    m_inFrame = true;
    // The slot table is deliberately not part of this reset: a texture still in its slot from the
    // last frame is found again and costs no switch.
    m_stats = {};
    m_batchOpen = false;
    m_staged.clear();
    m_runs.clear();
    m_groups.clear();
    m_vertices.clear();
    m_commands.clear();
    m_clipStack.clear();
    onBeginFrame(view, clearColor);
}

void Renderer::endFrame() {
    if (!m_inFrame) return;
    // Flushing comes first because it may open a batch, which closeBatch then turns into the last
    // draw command.
    flushRuns();
    closeBatch();
    if (!m_clipStack.empty()) {
        BW_LOG_WARN("renderer: %zu clip rectangle(s) still pushed at the end of the frame", m_clipStack.size());
        m_clipStack.clear();
        m_commands.emplace_back().kind = DrawCommand::Kind::NoClip;
    }
    submitFrame(m_vertices.data(), m_vertices.size() / 4, m_commands.data(), m_commands.size());
    m_inFrame = false;
    // Only now, after submitFrame, does no recorded command need these textures any more.
    for (uint32_t id : m_deferredDeletes) {
        forgetTexture(id);
        onDeleteTextureObject(id);
    }
    m_deferredDeletes.clear();
    m_lastStats = m_stats;
    ++m_framesEnded;
}

// The slot that holds `texture`, binding it to the least recently used slot outside `reserved`
// when none does; -1 when every slot is reserved.
int Renderer::placeTexture(uint32_t texture, uint16_t reserved) {
    for (int i = 0; i < m_slotCount; ++i)
        if (m_slotTexture[i] == texture) {
            m_slotUse[i] = ++m_useClock;
            return i;
        }
    // With use stamps 5, 2 and 9 and slot 1 reserved, slot 0 is evicted: 2 is older but its slot
    // is taken by the open batch, and 5 is older than 9.
    int victim = -1;
    for (int i = 0; i < m_slotCount; ++i) {
        if (reserved & (1u << i)) continue;
        if (victim < 0 || m_slotUse[i] < m_slotUse[victim]) victim = i;
    }
    if (victim < 0) return -1;
    m_slotTexture[victim] = texture;
    m_slotUse[victim] = ++m_useClock;
    ++m_stats.textureSwitches;
    return victim;
}

void Renderer::drawQuads(const Texture2D* texture, const ShaderProgram* program, BlendMode blend, const Quad* quads,
                         size_t count) {
    if (!m_inFrame || count == 0 || quads == nullptr) return;
    if (!texture) texture = whiteTexture();
    if (!program) program = m_defaultProgram;
    if (!texture || !program) return;
    Run run;
    run.texture = texture->id();
    run.program = program;
    run.blend = blend;
    run.firstQuad = uint32_t(m_staged.size());
    run.quadCount = uint32_t(count);
    Box& b = run.box;
    // The box starts inside out, so the first vertex sets all four sides without a special case.
    b.x0 = b.y0 = INFINITY;
    b.x1 = b.y1 = -INFINITY;
    for (size_t i = 0; i < count; ++i)
        for (const Vertex* v : {&quads[i].bl, &quads[i].br, &quads[i].tl, &quads[i].tr}) {
            b.x0 = std::min(b.x0, v->x);
            b.y0 = std::min(b.y0, v->y);
            b.x1 = std::max(b.x1, v->x);
            b.y1 = std::max(b.y1, v->y);
        }
    // The quads are copied, so the caller may reuse its array as soon as the call returns.
    m_staged.insert(m_staged.end(), quads, quads + count);
    // Runs are linked by index, not by pointer, because m_runs moves its elements when it grows.
    // The group search comes before the run is appended, so a run is never compared with itself.
    const auto index = int32_t(m_runs.size());
    const int g = groupToJoin(run);
    m_runs.push_back(run);
    if (g < 0) {
        Group& fresh = m_groups.emplace_back();
        fresh.texture = run.texture;
        fresh.program = program;
        fresh.blend = blend;
        fresh.box = b;
        fresh.head = fresh.tail = index;
        return;
    }
    Group& group = m_groups[size_t(g)];
    m_runs[size_t(group.tail)].next = index;
    group.tail = index;
    group.box.x0 = std::min(group.box.x0, b.x0);
    group.box.y0 = std::min(group.box.y0, b.y0);
    group.box.x1 = std::max(group.box.x1, b.x1);
    group.box.y1 = std::max(group.box.y1, b.y1);
}

// The latest group of the run's key that it may join: drawing the run there moves it before every
// later group, so none of their quads may share a pixel with it (pixels covered by two quads keep
// their order; disjoint ones blend the same in any order). -1 for a group of its own, also when the
// search runs out of budget.
int Renderer::groupToJoin(const Run& run) const {
    // Each group visited and each run compared costs one step, which bounds the work per draw
    // call. The group box is a cheap first test; only if it overlaps are the group's runs tested
    // one by one, since the box also covers gaps between them. Giving up costs an extra group,
    // never the wrong order.
    int budget = kReorderBudget;
    for (int g = int(m_groups.size()) - 1; g >= 0; --g) {
        const Group& group = m_groups[size_t(g)];
        if (group.texture == run.texture && group.program == run.program && group.blend == run.blend) return g;
        if (--budget < 0) return -1;
        if (!group.box.overlaps(run.box)) continue;
        for (int32_t r = group.head; r >= 0; r = m_runs[size_t(r)].next) {
            if (--budget < 0 || m_runs[size_t(r)].box.overlaps(run.box)) return -1;
        }
    }
    return -1;
}

// Batches the open segment's calls group by group.
void Renderer::flushRuns() {
    // Groups go out in the order they were opened and runs in the order they joined, which is the
    // order groupToJoin assumed when it let a run move forward.
    for (const Group& group : m_groups)
        for (int32_t r = group.head; r >= 0; r = m_runs[size_t(r)].next) {
            const Run& run = m_runs[size_t(r)];
            emit(run.texture, run.program, run.blend, &m_staged[run.firstQuad], run.quadCount);
        }
    m_staged.clear();
    m_runs.clear();
    m_groups.clear();
}

void Renderer::emit(uint32_t id, const ShaderProgram* program, BlendMode blend, const Quad* quads, size_t count) {
    const uint8_t effect = m_batchedOk && program->effect >= 0 ? uint8_t(program->effect) : 0;
    // Members of the batched program all become the same program here, so switching between them
    // does not close the batch; the effect number in the vertices keeps them apart.
    if (m_batchedOk && program->effect >= 0) program = m_batched.get();
    // A program with one sampler can use only one slot per batch, so any other texture closes it.
    const bool multi = program->textureSlots > 1 && m_slotCount > 1;
    if (m_batchOpen && (program != m_batchProgram || blend != m_batchBlend)) closeBatch();
    int slot = -1;
    if (m_batchOpen) {
        if (multi) slot = placeTexture(id, m_batchSlots);
        else if (m_slotTexture[m_batchSingleSlot] == id) slot = m_batchSingleSlot;
        // With two slots, textures A and B share a batch and C finds both reserved. The batch has
        // to close before C is placed, because closing records the slot table that A and B were
        // drawn with.
        if (slot < 0) closeBatch();
    }
    if (!m_batchOpen) {
        // Nothing is reserved for a fresh batch, so the texture may take any slot, or stay in the
        // one it already has.
        slot = placeTexture(id, 0);
        m_batchOpen = true;
        m_batchProgram = program;
        m_batchBlend = blend;
        m_batchSlots = 0;
        m_batchSingleSlot = uint8_t(slot);
        m_batchFirstQuad = uint32_t(m_vertices.size() / 4);
    }
    m_batchSlots = uint16_t(m_batchSlots | (1u << slot));

    while (count > 0) {
        const size_t at = m_vertices.size() / 4;
        // A draw never crosses a multiple of the index range: the backend draws each range from
        // its own attribute offset.
        if (at > m_batchFirstQuad && at % kMaxQuadsPerBatch == 0) {
            // The slot mask is carried over because the table has not changed, and the new batch
            // goes on with the same textures.
            const uint16_t slots = m_batchSlots;
            closeBatch();
            m_batchOpen = true;
            m_batchProgram = program;
            m_batchBlend = blend;
            m_batchSlots = slots;
            m_batchSingleSlot = uint8_t(slot);
            m_batchFirstQuad = uint32_t(at);
        }
        // With 10 quads left in the current range and 25 to add, this pass copies 10 and the next
        // one, in a new batch, the other 15.
        const size_t n = std::min(kMaxQuadsPerBatch - at % kMaxQuadsPerBatch, count);
        const Vertex* first = &quads->bl;
        m_vertices.insert(m_vertices.end(), first, first + n * 4);
        for (size_t i = m_vertices.size() - n * 4; i < m_vertices.size(); ++i) {
            // Slot and effect are written to the copies in m_vertices; the staged quads stay as
            // the node supplied them.
            m_vertices[i].textureSlot = uint8_t(slot);
            m_vertices[i].effect = effect;
        }
        quads += n;
        count -= n;
    }
}

void Renderer::closeBatch() {
    if (!m_batchOpen) return;
    m_batchOpen = false;
    const auto end = uint32_t(m_vertices.size() / 4);
    if (end <= m_batchFirstQuad) return;
    DrawCommand& c = m_commands.emplace_back();
    c.kind = DrawCommand::Kind::Draw;
    c.program = m_batchProgram;
    c.blend = m_batchBlend;
    c.singleSlot = m_batchSingleSlot;
    c.slotsUsed = m_batchSlots;
    c.firstQuad = m_batchFirstQuad;
    c.quadCount = end - m_batchFirstQuad;
    // The table is copied as it stands now, since later batches may put other textures in these
    // slots before the frame is submitted. slotsUsed tells which entries this batch samples.
    for (int i = 0; i < m_slotCount; ++i) c.textures[i] = m_slotTexture[i];
    m_stats.drawCalls += 1;
    m_stats.quads += int(c.quadCount);
}

// Both edges are rounded and the width is their difference, so two rectangles that share an edge
// in design space share it in pixels too. Edges at 10.4 and 20.6 become 10 and 21, a width of 11.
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
    // Quads staged so far belong to the old clip and have to become commands before the new clip
    // command is recorded.
    flushRuns();
    closeBatch();
    Rect r = designRect;
    // A negative size is turned round to the same area, because the intersection below needs each
    // minimum to lie under its maximum.
    if (r.size.width < 0) { r.origin.x += r.size.width; r.size.width = -r.size.width; }
    if (r.size.height < 0) { r.origin.y += r.size.height; r.size.height = -r.size.height; }
    // A nested clip can only narrow the one around it: 80..150 inside 0..100 leaves 80..100.
    // Rectangles that do not meet give size zero, which clips everything away. The stack stores
    // the result, so popping needs no recomputation.
    if (!m_clipStack.empty()) {
        const Rect& top = m_clipStack.back();
        float x0 = std::max(r.minX(), top.minX()), y0 = std::max(r.minY(), top.minY());
        float x1 = std::min(r.maxX(), top.maxX()), y1 = std::min(r.maxY(), top.maxY());
        r = Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
    }
    m_clipStack.push_back(r);
    DrawCommand& c = m_commands.emplace_back();
    c.kind = DrawCommand::Kind::Clip;
    c.clip = toPixels(r);
}

void Renderer::popClip() {
    if (!m_inFrame) return;
    if (m_clipStack.empty()) {
        BW_LOG_WARN("renderer: popClip without pushClip");
        return;
    }
    flushRuns();
    closeBatch();
    m_clipStack.pop_back();
    DrawCommand& c = m_commands.emplace_back();
    // The outer clip has to be issued again, since a clip command replaces the previous one rather
    // than adding to it.
    if (m_clipStack.empty()) {
        c.kind = DrawCommand::Kind::NoClip;
    } else {
        c.kind = DrawCommand::Kind::Clip;
        c.clip = toPixels(m_clipStack.back());
    }
}

ShaderProgram* Renderer::program(const std::string& name) {
    auto it = m_programs.find(name);
    if (it != m_programs.end()) return it->second.get();
    // Each missing name is logged once, because a node may ask for it every frame.
    if (std::find(m_reportedMissing.begin(), m_reportedMissing.end(), name) == m_reportedMissing.end()) {
        m_reportedMissing.push_back(name);
        BW_LOG_WARN("renderer: no shader program named \"%s\"", name.c_str());
    }
    return nullptr;
}

ShaderProgram* Renderer::addProgram(const std::string& name, const std::string& fragmentSource) {
    return buildProgram(name, fragmentSource, 1);
}

ShaderProgram* Renderer::buildProgram(const std::string& name, const std::string& fragmentSource, int textureSlots) {
    auto fresh = std::make_unique<ShaderProgram>(name, fragmentSource);
    fresh->textureSlots = textureSlots;
    std::string error;
    // The new source is compiled before anything registered is touched, so a failed build leaves
    // an existing program of that name working.
    if (!compileProgram(*fresh, error)) {
        BW_LOG_ERROR("renderer: shader program \"%s\" does not build: %s", name.c_str(), error.c_str());
        return nullptr;
    }
    auto it = m_programs.find(name);
    if (it == m_programs.end()) {
        ShaderProgram* p = fresh.get();
        m_programs.emplace(name, std::move(fresh));
        rebuildBatchedProgram();
        return p;
    }
    // Rebuild in place: nodes keep their pointer.
    flushRuns();
    closeBatch();
    // Runs drawn with the old program were turned into commands just above, before its texture
    // slot count changes, because emit() reads that count.
    ShaderProgram& old = *it->second;
    releaseProgram(old);
    old.setFragmentSource(fresh->fragmentSource());
    old.glProgram = fresh->glProgram;
    old.projectionLocation = fresh->projectionLocation;
    old.textureLocation = fresh->textureLocation;
    old.texturesLocation = fresh->texturesLocation;
    old.timeLocation = fresh->timeLocation;
    old.textureSlots = fresh->textureSlots;
    // Uniform values are stored in the GL program, so what was remembered about the released one
    // does not hold for its successor.
    old.textureUnit = -1;
    old.projectionStamp = 0;
    old.timeStamp = 0;
    rebuildBatchedProgram();
    return &old;
}

} // namespace bw
