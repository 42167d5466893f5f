// ProgramBinding: a node's shader program name resolved against the renderer that draws it,
// cached until the name or the renderer changes (a map lookup per node per frame adds up).
#pragma once

#include "platform/Renderer.h"

#include <string>

namespace bw {

class ProgramBinding {
public:
    // "" means the renderer's default program.
    const ShaderProgram* resolve(Renderer& renderer, const std::string& name) {
        if (&renderer != m_renderer || renderer.serial() != m_serial || name != m_name) {
            m_renderer = &renderer;
            m_serial = renderer.serial();
            m_name = name;
            m_program = name.empty() ? renderer.defaultProgram() : renderer.program(name);
            if (!m_program) m_program = renderer.defaultProgram();
        }
        return m_program;
    }

private:
    Renderer* m_renderer = nullptr;
    uint64_t m_serial = 0;
    std::string m_name;
    const ShaderProgram* m_program = nullptr;
};

} // namespace bw
