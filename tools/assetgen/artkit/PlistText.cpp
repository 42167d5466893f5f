// PlistText: XML property-list text writer (see PlistText.h).
#include "artkit/PlistText.h"

#include <cstdio>

namespace bw::art {

// Builds the document front to back in one string: the constructor writes the XML prologue and
// opens the root, each writing call appends an indented line, and the finishing call closes the
// root. Callers pair every begin with its end and put a key before each value inside a dict. Depth
// starts at 0 and adds two spaces per level.
PlistText::PlistText() {
    m_out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
            "<plist version=\"1.0\">\n";
}

void PlistText::indent() { m_out.append(static_cast<size_t>(m_depth) * 2, ' '); }

void PlistText::beginDict() {
    indent();
    m_out += "<dict>\n";
    ++m_depth;
}

void PlistText::endDict() {
    // Lowered before indenting, so the closing tag lines up with its opening one.
    --m_depth;
    indent();
    m_out += "</dict>\n";
}

void PlistText::beginArray() {
    indent();
    m_out += "<array>\n";
    ++m_depth;
}

void PlistText::endArray() {
    --m_depth;
    indent();
    m_out += "</array>\n";
}

void PlistText::key(const std::string& k) {
    indent();
    m_out += "<key>" + escape(k) + "</key>\n";
}

void PlistText::string(const std::string& v) {
    indent();
    m_out += "<string>" + escape(v) + "</string>\n";
}

void PlistText::integer(long long v) {
    indent();
    m_out += "<integer>" + std::to_string(v) + "</integer>\n";
}

void PlistText::real(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.6g", v);
    std::string s = buf;
    // 3 prints as "3" and becomes "3.0"; 1e+20 already has an e, and the n leaves inf and nan as
    // they are.
    if (s.find_first_of(".eEn") == std::string::npos) s += ".0";
    indent();
    m_out += "<real>" + s + "</real>\n";
}

void PlistText::boolean(bool v) {
    indent();
    m_out += v ? "<true/>\n" : "<false/>\n";
}

std::string PlistText::finish() { return m_out + "</plist>\n"; }

// A single pass over the input, so the ampersand of an entity just written is not escaped again.
std::string PlistText::escape(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

} // namespace bw::art
