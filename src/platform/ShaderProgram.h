// ShaderProgram: one named program of the sprite pipeline (the standard vertex shader plus a
// fragment shader). Holds the backend's handles; the renderer builds and owns every program
// and hands out plain pointers that stay valid until the renderer is destroyed.
#pragma once

#include <cstdint>
#include <string>

namespace bw {

class ShaderProgram {
public:
    ShaderProgram(std::string name, std::string fragmentSource)
        : m_name(std::move(name)), m_fragmentSource(std::move(fragmentSource)) {}

    const std::string& name() const { return m_name; }
    const std::string& fragmentSource() const { return m_fragmentSource; }
    void setFragmentSource(std::string source) { m_fragmentSource = std::move(source); }

    // Backend handles (0 / -1 for the null renderer, which has no GL).
    uint32_t glProgram = 0;
    int projectionLocation = -1;
    int textureLocation = -1;
    int timeLocation = -1;
    int texturesLocation = -1;    // u_textures[0] of the built-in multi-texture programs
    int textureUnit = -1;         // the unit u_texture was last pointed at
    uint64_t projectionStamp = 0; // the view the projection uniform was last set for
    uint64_t timeStamp = 0;       // the frame u_time was last set for
    // Textures one draw of this program can sample: the built-ins take the renderer's slots,
    // custom programs read u_texture alone.
    int textureSlots = 1;
    // Its branch of the renderer's batched program (-1: drawn with its own program, so a change to
    // or from it ends a batch).
    int effect = -1;

private:
    std::string m_name;
    std::string m_fragmentSource;
};

} // namespace bw
