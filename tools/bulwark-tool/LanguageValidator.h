// LanguageValidator: checks the game's texts in every language it is written in. Every text of
// the text table and every text of the layouts and the code is drawn in its element (at the
// element's font and size, after the shrink rule of docs/layout-format.md) and must fit there;
// no character may be missing from both the label font and the fallback font. Texts a language
// has not translated yet (shown in English) are listed as notes, not problems, so a new English
// text never stops the build before its translations land.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "ValidationReport.h"

namespace bw {
class Files;
class Node;
}

namespace bw::tool {

class LanguageValidator {
public:
    LanguageValidator(const Files& files, ValidationReport& report) : m_files(files), m_report(report) {}

    void checkAll();
    // "CODE: key or text" for each text still in English in a translated language.
    const std::vector<std::string>& englishOnly() const { return m_englishOnly; }

private:
    void checkLanguage(const std::string& code);
    void checkLayoutTexts(const std::string& code, const std::string& file, bw::Node& node, int& index);
    void checkCodeTexts(const std::string& code);
    void checkGlyphs(const std::string& code, const std::string& where, const std::string& text);
    void collectEnglish(const std::string& file, bw::Node& node, int& index);
    // An unboxed text lies within its parent's width (the parent having one).
    static bool withinParent(bw::Node& node);

    const Files& m_files;
    ValidationReport& m_report;
    std::set<std::string> m_englishLabels;
    std::set<std::string> m_fitsInEnglish;  // "file#index" of unboxed texts within their parent in English
    std::vector<std::string> m_englishOnly;
};

} // namespace bw::tool
