// PlistText: a small writer of Apple XML property lists as text (dict, array, string, integer,
// real, bool), deterministic and with XML escaping. Used for sprite sheets, particle emitters and
// the image table; reading goes through libplist (SpriteSheetReader).
#pragma once

#include <string>

namespace bw::art {

class PlistText {
public:
    PlistText();

    void beginDict();
    void endDict();
    void beginArray();
    void endArray();
    void key(const std::string& k);
    void string(const std::string& v);
    void integer(long long v);
    void real(double v);
    void boolean(bool v);

    // The finished document (closes the root element).
    std::string finish();

    static std::string escape(const std::string& s);

private:
    void indent();

    std::string m_out;
    int m_depth = 0;
};

} // namespace bw::art
